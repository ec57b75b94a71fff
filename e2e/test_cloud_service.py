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
from cloud_service import CloudService  # noqa: E402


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
        assert any(r["path"] == "/auth/v1/token" and r["status"] == 503 for r in cloud.requests())
    finally:
        cloud.stop()
    assert not os.path.exists(folder), folder
    left = subprocess.run(["pgrep", "-f", folder], capture_output=True, text=True).stdout.strip()
    assert not left, f"still running: {left}"
    print("cloud service helper: ok")


if __name__ == "__main__":
    main()
