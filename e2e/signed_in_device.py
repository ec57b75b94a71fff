"""THE SIGNED-IN DEVICE: the fixture every real-app test starts from once sign-in
exists. One call makes it:

    device = signed_in_device(cloud, host=HOST)      # cloud: the running local cloud service
    app = device.launch(desktop, APP)                 # the real app on it, already past sign-in
    ...
    app.close()                                       # the device folder stays for the next launch
    device.remove()

What it is, each part made by the product's own commands and services, never by
a switch in the product:
  - an account in the local cloud service (its test route makes a confirmed
    account: e-mail `device.email`, password `device.password`);
  - a session of that account, signed in with the password (the same call the
    interface's client makes), whose refresh token the product stores sealed
    (`session_store` through vantory-host: the key in the desktop keyring,
    the token file under Vantory/Auth);
  - the data folder linked to the account (`link_auth_user`), so
    canonical_identity.auth_user_id is the account id;
  - onboarding done (`save_onboarding_response` for each answer, then
    `mark_onboarding_complete`), and the account's cloud profile row saying so;
  - privacy consent recorded for the current policy (`save_privacy_consent`).
On launch the app restores the stored session through its own restore and
shows the tracker window's tracking screen.

Needs: this process on its private session bus with the keyring of keyring.py
running (the sealed session's key lives there); `cloud` with `url` (and
`key`, else the local default): e2e/cloud_service.py's CloudService.
"""
import json
import os
import shutil
import sqlite3
import subprocess
import tempfile
import urllib.request
import uuid

import timing
from app_session import AppSession, profile_env

CONSENT_VERSION = "2026-10-01-v4"

DEFAULT_KEY = "vantory-local-publishable-key"
TOKEN_FILE = os.path.join("data", "Vantory", "Auth", "supabase-refresh-token.beta.dpapi")
ANSWERS = {
    "profile-2-1": {"firstName": "Dana", "accountType": "solo"},
    "tracking-exp-2-2": {"experience": "some"},
    "schedule-11-3": {"days": [1, 2, 3, 4, 5], "start": "09:00", "end": "17:00"},
}


def cloud_key(cloud):
    return getattr(cloud, "key", None) or DEFAULT_KEY


def cloud_env(cloud):
    """What points the app at this cloud service for one run."""
    return {"VANTORY_CLOUD_URL": cloud.url, "VANTORY_CLOUD_PUBLISHABLE_KEY": cloud_key(cloud)}


def http(cloud, method, path, body=None, token=None, headers=None):
    """One call to the cloud service: (status, parsed JSON or text)."""
    data = None if body is None else json.dumps(body).encode()
    h = {"apikey": cloud_key(cloud), "Authorization": f"Bearer {token or cloud_key(cloud)}",
         "Content-Type": "application/json"}
    h.update(headers or {})
    req = urllib.request.Request(cloud.url + path, data=data, method=method, headers=h)
    try:
        with urllib.request.urlopen(req, timeout=30) as resp:
            text = resp.read().decode()
            status = resp.status
    except urllib.error.HTTPError as e:
        text, status = e.read().decode(), e.code
    try:
        return status, json.loads(text) if text else None
    except ValueError:
        return status, text


def host_calls_on_one_host(host, env, calls):
    """Runs commands through vantory-host on a data folder, each after the
    previous one answered (they run on pools and may finish out of order);
    the replies in order. A reply with "err" raises."""
    proc = subprocess.Popen([host], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True)
    out = []
    try:
        for i, (cmd, args) in enumerate(calls):
            proc.stdin.write(json.dumps({"id": i, "cmd": cmd, "args": args}) + "\n")
            proc.stdin.flush()
            while True:
                line = proc.stdout.readline()
                if not line:
                    raise RuntimeError(f"vantory-host ended before answering {cmd}: {proc.stderr.read()[-2000:]}")
                msg = json.loads(line)
                if msg.get("id") == i:
                    break
            if "err" in msg:
                raise RuntimeError(f"vantory-host {cmd}: {msg['err']}")
            out.append(msg["ok"])
    finally:
        proc.stdin.close()
        with timing.step("device: host exit"):
            proc.wait(60)
        proc.stdout.close()
        proc.stderr.close()
    return out


# What signed_in_device() sends its commands with; a test may put another in its place.
host_calls = host_calls_on_one_host


def one_call_at_a_time(host, env, calls):
    """Each command through a vantory-host of its own, started after the last one
    ended (the link reopens the profile database)."""
    return [reply for call in calls for reply in host_calls_on_one_host(host, env, [call])]


class SignedInDevice:
    def __init__(self, cloud, host, root, email, password, user_id):
        self.cloud, self.host, self.root = cloud, host, root
        self.email, self.password, self.user_id = email, password, user_id

    @property
    def token_file(self):
        return os.path.join(self.root, TOKEN_FILE)

    @property
    def root_database(self):
        return os.path.join(self.root, "data", "Vantory", "vantory.db")

    @property
    def profile_database(self):
        """The profile database of the device's account (its user's data.db), the one its app opens."""
        return os.path.join(self.root, "data", "Vantory", "profiles", self.user_id, "data.db")

    def linked_account(self):
        """canonical_identity.auth_user_id of the data folder."""
        with sqlite3.connect(f"file:{self.root_database}?mode=ro", uri=True) as db:
            row = db.execute("SELECT auth_user_id FROM canonical_identity LIMIT 1").fetchone()
        return row[0] if row else None

    def env(self, desktop, extra=None):
        env = profile_env(desktop, self.root)
        env.update(cloud_env(self.cloud))
        env.update(extra or {})
        return env

    def launch(self, desktop, app, env=None, tray=True):
        """The real app on this device, pointed at the cloud service."""
        return AppSession(desktop, app, root=self.root, env={**cloud_env(self.cloud), **(env or {})}, tray=tray)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def signed_in_device(*args, **kwargs):
    """Makes a new signed-in device (see make_device), its time in the timing log."""
    with timing.step("device made"):
        return make_device(*args, **kwargs)


def make_device(cloud, host, desktop_env=None, email=None, password="correct horse battery",
                     one_host_per_call=False, existing_account=False):
    """Makes a new signed-in device (see the top of this file); with `one_host_per_call`,
    through one_call_at_a_time; with `existing_account`, a further device of the account
    that `email` and `password` sign in to (made by an earlier call)."""
    email = email or f"device-{uuid.uuid4().hex[:10]}@example.com"
    root = tempfile.mkdtemp(prefix="vantory-device-")
    # The account, confirmed, in the cloud service.
    if not existing_account:
        status, user = http(cloud, "POST", "/test/v1/users",
                            {"email": email, "password": password, "confirmed": True,
                             "user_metadata": {"display_name": "Dana Device"}})
        if status != 200:
            raise RuntimeError(f"the cloud service made no account: {status} {user}")
    # A session, signed in with the password as the interface's client does.
    status, session = http(cloud, "POST", "/auth/v1/token?grant_type=password", {"email": email, "password": password},
                           headers={"X-Supabase-Api-Version": "2024-01-01"})
    if status != 200:
        raise RuntimeError(f"password sign-in failed: {status} {session}")
    user_id = session["user"]["id"]
    env = dict(desktop_env or os.environ)
    for key, sub in (("LOCALAPPDATA", "data"), ("XDG_DATA_HOME", "share"), ("XDG_CONFIG_HOME", "config")):
        env[key] = os.path.join(root, sub)
        os.makedirs(env[key], mode=0o700, exist_ok=True)
    calls = [("link_auth_user", {"authUserId": user_id, "email": email, "displayName": "Dana Device", "avatarUrl": None}),
             ("session_store", {"refreshToken": session["refresh_token"]})]
    calls += [("save_onboarding_response", {"questionKey": k, "value": v}) for k, v in ANSWERS.items()]
    calls += [("mark_onboarding_complete", {}),
              ("save_privacy_consent", {"version": CONSENT_VERSION,
                                        "textHash": "5f3c1e0b9a2d4c6e8f7a1b3c5d7e9f0a2b4c6d8e0f1a3b5c7d9e1f2a4b6c8d0e"})]
    with timing.step("device: host commands"):
        (one_call_at_a_time if one_host_per_call else host_calls)(host, env, calls)
    if not os.path.exists(os.path.join(root, TOKEN_FILE)):
        raise RuntimeError("the session was not stored: is the keyring running on this bus?")
    # The account's cloud profile, as completing onboarding writes it.
    status, body = http(cloud, "POST", "/rest/v1/profiles?on_conflict=auth_user_id",
                        {"auth_user_id": user_id, "email": email, "display_name": "Dana Device",
                         "onboarding_completed": True, "onboarding_data": ANSWERS},
                        token=session["access_token"],
                        headers={"Prefer": "resolution=merge-duplicates", "Content-Profile": "public"})
    if status not in (200, 201):
        raise RuntimeError(f"the cloud profile was not written: {status} {body}")
    return SignedInDevice(cloud, host, root, email, password, user_id)
