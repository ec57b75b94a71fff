"""The local cloud service for desktop tests: a fresh PostgreSQL cluster in a temporary folder and
vantory-cloud on a free port with its test routes on (through scripts/cloud-service.sh).

    from cloud_service import CloudService
    cloud = CloudService(binary="build/test/vantory-cloud")   # starts both
    cloud.url, cloud.key                      # build the app against these
    user = cloud.create_user("a@example.com", "password1", display_name="Ann")  # confirmed
    cloud.mailbox("a@example.com")[-1]["code"]                # the last sign-up code sent
    cloud.wait_code("a@example.com")                          # the same, waiting for it
    cloud.revoke_sessions(email="a@example.com")
    cloud.fault("/auth/v1/token", "503", times=1); cloud.clear_faults()
    cloud.requests()                          # [{method, path, query, prefer, status, rows}]
    cloud.sql("SELECT count(*) FROM projects")  # rows as lists of text, run as the database owner
    cloud.stop_service(); cloud.start_service()  # the service away and back on the same address
    cloud.stop()                              # stops the service and the cluster, removes the folder

Each service starts on a copy of a cluster made once for its binary (template_cluster): initdb, the
database and the service's schema cost seconds, a copy a fraction of one.

Also: reset(), token_lifetime(s), next_google(email=..., full_name=...) or next_google(error=...),
drop_table("clients"), check(table, column, value, enabled), missing_table_code(code), stamp(enabled).
"""
import fcntl
import hashlib
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "scripts", "cloud-service.sh")
KEY = "vantory-local-publishable-key"


def template_cluster(binary):
    """The folder (its pg/ the cluster) of a stopped cluster that the service `binary` has started on once: its
    database made and its schema laid. Made once for each binary (keyed by its bytes and the PostgreSQL
    version), beside it in e2e-clusters/, under a lock, so that the files of a run starting at once make
    it once; a template of another binary there is removed when a new one is made."""
    version = subprocess.run(["pg_config", "--version"], capture_output=True, text=True).stdout
    with open(binary, "rb") as f:
        key = hashlib.sha256(f.read() + version.encode()).hexdigest()[:16]
    home = os.path.join(os.path.dirname(binary), "e2e-clusters")
    folder = os.path.join(home, key)
    if os.path.isdir(folder):  # put in place whole, by a rename
        return folder
    os.makedirs(home, exist_ok=True)
    with open(os.path.join(home, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.isdir(folder):
            return folder
        making = tempfile.mkdtemp(prefix="making-", dir=home)
        try:
            out = subprocess.run([SCRIPT, "start", making, "--port", "0", "--fast", "--binary", binary, "--key", KEY],
                                 capture_output=True, text=True)
            stopped = subprocess.run([SCRIPT, "stop", making], capture_output=True, text=True)
            if out.returncode != 0 or stopped.returncode != 0:
                raise RuntimeError(f"the template cluster was not made: {out.stdout}{out.stderr}{stopped.stderr}")
            os.rename(making, folder)
        except BaseException:
            shutil.rmtree(making, ignore_errors=True)
            raise
        for name in os.listdir(home):
            if name not in (key, "lock") and not name.startswith("making-"):
                shutil.rmtree(os.path.join(home, name), ignore_errors=True)
    return folder


def given(**members):
    """The members whose value is not None: a request body leaves the others out."""
    return {k: v for k, v in members.items() if v is not None}


class CloudService:
    def __init__(self, binary=None):
        binary = binary or os.environ.get("VANTORY_CLOUD_BIN") or os.path.join(HERE, "..", "build", "test",
                                                                               "vantory-cloud")
        self.binary = os.path.abspath(binary)
        self.dir = tempfile.mkdtemp(prefix="vantory-cloud-")
        self.key = KEY
        self.url = None
        try:
            # cp -a keeps the files' owner (the postgres user, when the run is root's) and modes.
            subprocess.run(["cp", "-a", os.path.join(template_cluster(self.binary), "pg"), self.dir],
                           capture_output=True, check=True)
        except BaseException:
            shutil.rmtree(self.dir, ignore_errors=True)
            raise
        self.start_service()

    def start_service(self, port=None):
        """Starts the service (the first time on a free port, later on the same one again)."""
        if port is None:
            port = self.url.rsplit(":", 1)[1] if self.url else "0"
        out = subprocess.run([SCRIPT, "start", self.dir, "--port", str(port), "--test-routes", "--fast",
                              "--binary", self.binary, "--key", KEY], capture_output=True, text=True)
        match = re.search(r"listening on (http://\S+)", out.stdout)
        if out.returncode != 0 or not match:
            self.stop()
            raise RuntimeError(f"the cloud service did not start: {out.stdout}{out.stderr}")
        self.url = match.group(1)

    def stop_service(self):
        """Stops the service alone; the database and its rows stay."""
        subprocess.run([SCRIPT, "stop-service", self.dir], capture_output=True, check=True)

    # --- HTTP ----------------------------------------------------------------------------
    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.url + path, data=data, method=method,
                                     headers={"Content-Type": "application/json", "apikey": self.key})
        with urllib.request.urlopen(req, timeout=30) as res:
            text = res.read().decode()
            return json.loads(text) if text else None

    def reset(self):
        return self._call("POST", "/test/v1/reset", {})

    def create_user(self, email, password="password123", display_name=None, user_metadata=None,
                    created_at=None, confirmed=True, session=False):
        body = {"email": email, "password": password, "confirmed": confirmed, "session": session,
                **given(display_name=display_name, user_metadata=user_metadata, created_at=created_at)}
        return self._call("POST", "/test/v1/users", body)

    def mailbox(self, email=None):
        query = "?" + urllib.parse.urlencode({"email": email}) if email else ""
        return self._call("GET", "/test/v1/mailbox" + query)

    def last_code(self, email):
        mails = [m for m in self.mailbox(email) if m.get("code")]
        return mails[-1]["code"] if mails else None

    def wait_code(self, email, timeout=15):
        """The last code sent to this address, once there is one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            code = self.last_code(email)
            if code:
                return code
            time.sleep(0.2)
        raise AssertionError(f"no code in the mailbox of {email}")

    def revoke_sessions(self, user_id=None, email=None):
        body = {"user_id": user_id} if user_id else {"email": email}
        return self._call("POST", "/test/v1/revoke", body)

    def token_lifetime(self, seconds):
        return self._call("POST", "/test/v1/token-lifetime", {"seconds": seconds})

    def next_google(self, **answer):
        return self._call("POST", "/test/v1/google/next", answer)

    def fault(self, path, kind, method=None, delay_ms=None, times=None):
        body = {"path": path, "kind": kind, **given(method=method or None, delay_ms=delay_ms, times=times)}
        return self._call("POST", "/test/v1/faults", body)

    def clear_faults(self):
        return self._call("DELETE", "/test/v1/faults")

    def drop_table(self, table):
        return self._call("POST", "/test/v1/drop-table", {"table": table})

    def check(self, table, column, value, enabled=True):
        return self._call("POST", "/test/v1/check", {"table": table, "column": column, "value": value,
                                                      "enabled": enabled})

    def missing_table_code(self, code):
        return self._call("POST", "/test/v1/missing-table-code", {"code": code})

    def stamp(self, enabled):
        return self._call("POST", "/test/v1/stamp", {"enabled": enabled})

    def requests(self):
        return self._call("GET", "/test/v1/requests")

    def clear_requests(self):
        return self._call("DELETE", "/test/v1/requests")

    # --- database ------------------------------------------------------------------------
    def sql(self, query):
        argv = ["psql", "-h", os.path.join(self.dir, "run"), "-U", "postgres", "-d", "vantory", "-AtX",
                "-F", "\t", "-v", "ON_ERROR_STOP=1", "-c", query]
        if os.geteuid() == 0:
            argv = ["runuser", "-u", "postgres", "--"] + argv
        out = subprocess.run(argv, capture_output=True, text=True, check=True)
        return [line.split("\t") for line in out.stdout.splitlines()]

    def stop(self):
        if not self.dir:
            return
        subprocess.run([SCRIPT, "stop", self.dir], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)
        self.dir = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
