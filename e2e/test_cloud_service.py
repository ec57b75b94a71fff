"""Checks the desktop tests' helper for the local cloud service (cloud_service.py) end to end:
a fresh cluster and service, its test routes, sql(), and that stop() leaves nothing running."""
import argparse
import json
import os
import subprocess
import sys
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cloud_service import CloudService, template_cluster  # noqa: E402


def call(cloud, method, path, body=None, token=None):
    headers = {"apikey": cloud.key, "Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    req = urllib.request.Request(cloud.url + path, method=method, headers=headers,
                                 data=None if body is None else json.dumps(body).encode())
    try:
        with urllib.request.urlopen(req, timeout=30) as res:
            return res.status, json.loads(res.read() or b"null")
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"null")


def check_configuration(cloud, binary):
    """The test routes are off unless asked for; a missing secret or an unreachable database stops it."""
    secret = os.path.join(cloud.dir, "jwt-secret")
    database = f"host={cloud.dir}/run user=postgres dbname=vantory"
    plain = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--database", database, "--jwt-secret-file", secret],
                             stdout=subprocess.PIPE, text=True)
    try:
        url = plain.stdout.readline().split()[-1]
        assert url.startswith("http://127.0.0.1:"), url
        for path in ("/test/v1/mailbox", "/test/v1/requests"):
            try:
                urllib.request.urlopen(url + path, timeout=10)
                raise AssertionError(f"{path} answered without --test-routes")
            except urllib.error.HTTPError as e:
                assert e.code == 404, e.code
        with urllib.request.urlopen(url + "/mailbox", timeout=10) as res:
            assert b"Mailbox" in res.read()
    finally:
        plain.terminate()
        plain.wait()
    no_secret = subprocess.run([binary, "--database", database], capture_output=True, text=True)
    assert no_secret.returncode == 2 and "token secret is required" in no_secret.stderr, no_secret.stderr
    unreachable = subprocess.run([binary, "--listen", "127.0.0.1:0", "--database", "host=/nonexistent dbname=x",
                                  "--jwt-secret-file", secret], capture_output=True, text=True)
    assert unreachable.returncode == 1, unreachable.returncode
    assert "cannot reach the database (" in unreachable.stderr and "host=/nonexistent" in unreachable.stderr, \
        unreachable.stderr


def running_in(folder):
    """Processes (not zombies) whose command line names the folder."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode(errors="replace")
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if folder in cmdline and state != "Z":
            found.append(cmdline)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    args = parser.parse_args()
    cloud = CloudService(binary=args.binary)
    folder = cloud.dir
    try:
        user = cloud.create_user("helper@example.com", "password123", display_name="Helper")["user"]
        assert user["email_confirmed_at"], user
        status, session = call(cloud, "POST", "/auth/v1/token?grant_type=password",
                               {"email": "helper@example.com", "password": "password123"})
        assert status == 200 and session["user"]["user_metadata"]["display_name"] == "Helper", session

        status, _ = call(cloud, "POST", "/auth/v1/signup", {"email": "new@example.com", "password": "password123"})
        assert status == 200
        code = cloud.last_code("new@example.com")
        assert code and len(code) == 6, cloud.mailbox()

        cloud.fault("/auth/v1/token", "503", times=1)
        status, _ = call(cloud, "POST", "/auth/v1/token?grant_type=refresh_token",
                         {"refresh_token": session["refresh_token"]})
        assert status == 503, status
        status, refreshed = call(cloud, "POST", "/auth/v1/token?grant_type=refresh_token",
                                 {"refresh_token": session["refresh_token"]})
        assert status == 200, refreshed

        cloud.revoke_sessions(email="helper@example.com")
        status, refused = call(cloud, "POST", "/auth/v1/token?grant_type=refresh_token",
                               {"refresh_token": refreshed["refresh_token"]})
        assert status == 400 and refused["code"] == "refresh_token_not_found", refused

        assert cloud.sql("SELECT count(*) FROM auth.users") == [["2"]]
        # A second service starts on a copy of the binary's template cluster of its own, which holds
        # the schema and none of the first one's rows, and stays a stopped cluster.
        other = CloudService(binary=args.binary)
        try:
            assert other.sql("SELECT count(*) FROM auth.users") == [["0"]]
            assert other.create_user("helper@example.com", "password123")["user"]["email_confirmed_at"]
        finally:
            other.stop()
        assert cloud.sql("SELECT count(*) FROM auth.users") == [["2"]]
        template = template_cluster(os.path.abspath(args.binary))
        assert os.path.exists(os.path.join(template, "pg", "PG_VERSION")), template
        assert not os.path.exists(os.path.join(template, "pg", "postmaster.pid")), template
        assert any(r["path"] == "/auth/v1/token" and r["status"] == 503 for r in cloud.requests())
        url = cloud.url
        cloud.stop_service()
        try:
            urllib.request.urlopen(url + "/mailbox", timeout=5)
            raise AssertionError("the service still answers")
        except urllib.error.URLError as e:
            assert not isinstance(e, urllib.error.HTTPError), e
        cloud.start_service()
        assert cloud.url == url and cloud.last_code("new@example.com") == code
        check_configuration(cloud, args.binary)
    finally:
        cloud.stop()
    assert not os.path.exists(folder), folder
    assert not running_in(folder), f"still running: {running_in(folder)}"
    print("cloud service helper: ok")


if __name__ == "__main__":
    main()
