"""gnome-keyring's Secret Service on this run's private session bus, its login
keyring made and unlocked, so the app can seal its stored session. One per
test process; its keyrings live in a temporary folder."""
import os
import shutil
import subprocess
import tempfile

from processes import stop

DAEMON = "/usr/bin/gnome-keyring-daemon"


class Keyring:
    def __init__(self, env):
        if not os.path.exists(DAEMON):
            raise RuntimeError("gnome-keyring is not installed")
        self.dir = tempfile.mkdtemp(prefix="vantory-keyring-")
        daemon_env = dict(env)
        for key, sub in (("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "run"), ("HOME", "home")):
            daemon_env[key] = os.path.join(self.dir, sub)
            os.makedirs(daemon_env[key], mode=0o700, exist_ok=True)
        self.data = daemon_env["XDG_DATA_HOME"]
        # --unlock reads the login keyring's password from standard input; there
        # is none yet, so the daemon makes the keyring with it, unlocked.
        self.proc = subprocess.Popen([DAEMON, "--foreground", "--unlock", "--components=secrets"], env=daemon_env,
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.proc.stdin.write(b"keyring-test-pass\n")
        self.proc.stdin.close()
        r = subprocess.run(["gdbus", "wait", "--session", "--timeout", "15", "org.freedesktop.secrets"], env=env,
                           capture_output=True)
        if r.returncode != 0:
            self.close()
            raise RuntimeError("the keyring did not appear on the session bus")

    def files_hold(self, secret):
        """Whether any file of the keyring holds these bytes."""
        needle = secret.encode()
        for folder, _, names in os.walk(self.data):
            for name in names:
                with open(os.path.join(folder, name), "rb") as f:
                    if needle in f.read():
                        return True
        return False

    def close(self):
        stop(self.proc, grace=5)
        shutil.rmtree(self.dir, ignore_errors=True)
