"""The local cloud service's memory under a long run of mixed traffic (a figure, nothing asserts on
it): a fresh cluster and the service, then MINUTES of traffic from several threads at once:
signed-in accounts uploading and pulling rows, refreshes, large uploads near the body limit,
sign-ups with megabytes of metadata, wrong-password storms, and hostile row requests. The service's
resident memory (VmRSS) is printed when it is idle at the start, every minute, and once the traffic
stopped (after a quiet while), with its high-water mark (VmHWM).

    python3 bench/cloud_soak.py --binary build/release/vantory-cloud [--minutes 10] [--quiet 30]
"""
import argparse
import json
import os
import random
import sys
import threading
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from cloud_service import CloudService  # noqa: E402


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return -1


def call(cloud, method, path, body=None, token=None, prefer=None, raw=None):
    headers = {"apikey": cloud.key, "Content-Type": "application/json",
               "Authorization": "Bearer " + (token or cloud.key)}
    if prefer:
        headers["Prefer"] = prefer
    data = raw if raw is not None else (None if body is None else json.dumps(body).encode())
    req = urllib.request.Request(cloud.url + path, method=method, headers=headers, data=data)
    try:
        with urllib.request.urlopen(req, timeout=120) as res:
            res.read()
            return res.status
    except urllib.error.HTTPError as e:
        e.read()
        return e.code
    except OSError:
        return 0


def sign_in(cloud, email):
    req = urllib.request.Request(cloud.url + "/auth/v1/token?grant_type=password", method="POST",
                                 headers={"apikey": cloud.key, "Content-Type": "application/json"},
                                 data=json.dumps({"email": email, "password": "password123"}).encode())
    with urllib.request.urlopen(req, timeout=60) as res:
        return json.loads(res.read())


def entries(user_id, prefix, n, note_size=0):
    note = "n" * note_size
    return [{"id": f"{prefix}-{i}", "user_id": user_id, "start_time": "2026-03-01T09:00:00Z",
             "end_time": "2026-03-01T10:00:00Z", "entry_type": "work", "note": note,
             "created_at": "2026-03-01T09:00:00Z", "updated_at": "2026-03-01T10:00:00Z", "deleted": False}
            for i in range(n)]


class Traffic:
    def __init__(self, cloud, accounts):
        self.cloud = cloud
        self.accounts = accounts  # [(user_id, email, session)]
        self.stop = threading.Event()
        self.counts = {}
        self.lock = threading.Lock()

    def count(self, kind, status):
        with self.lock:
            self.counts[(kind, status)] = self.counts.get((kind, status), 0) + 1

    def rows(self, n):
        rnd = random.Random(n)
        while not self.stop.is_set():
            user_id, email, session = rnd.choice(self.accounts)
            token = session["access_token"]
            batch = entries(user_id, f"{user_id[:8]}-t{n}-{rnd.randrange(50)}", 200)
            self.count("upsert", call(self.cloud, "POST", "/rest/v1/time_entries?on_conflict=id", batch, token,
                                      "resolution=merge-duplicates,return=minimal"))
            self.count("pull", call(self.cloud, "GET", f"/rest/v1/time_entries?select=*&user_id=eq.{user_id}"
                                    "&order=updated_at.asc,id.asc&limit=200", token=token))

    def refreshes(self, n):
        rnd = random.Random(100 + n)
        while not self.stop.is_set():
            i = rnd.randrange(len(self.accounts))
            user_id, email, session = self.accounts[i]
            req = urllib.request.Request(self.cloud.url + "/auth/v1/token?grant_type=refresh_token", method="POST",
                                         headers={"apikey": self.cloud.key, "Content-Type": "application/json"},
                                         data=json.dumps({"refresh_token": session["refresh_token"]}).encode())
            try:
                with urllib.request.urlopen(req, timeout=60) as res:
                    self.accounts[i] = (user_id, email, json.loads(res.read()))
                    self.count("refresh", 200)
            except urllib.error.HTTPError as e:
                self.count("refresh", e.code)
            time.sleep(0.05)

    def large(self, n):
        rnd = random.Random(200 + n)
        while not self.stop.is_set():
            user_id, email, session = rnd.choice(self.accounts)
            # About 7 MiB: 200 rows with a 35 KiB note each.
            batch = entries(user_id, f"{user_id[:8]}-big{n}-{rnd.randrange(5)}", 200, note_size=35 * 1024)
            self.count("large upsert", call(self.cloud, "POST", "/rest/v1/time_entries?on_conflict=id", batch,
                                            session["access_token"], "resolution=merge-duplicates,return=minimal"))
            self.count("large pull", call(self.cloud, "GET", f"/rest/v1/time_entries?select=*&user_id=eq.{user_id}"
                                          f"&id=in.({','.join(f'{user_id[:8]}-big{n}-{k}-{i}' for k in range(5) for i in range(40))})",
                                          token=session["access_token"]))

    def hostile(self, n):
        rnd = random.Random(300 + n)
        k = 0
        while not self.stop.is_set():
            k += 1
            user_id, email, session = rnd.choice(self.accounts)
            token = session["access_token"]
            choice = k % 6
            if choice == 0:
                # Megabytes of metadata at sign-up.
                meta = {"display_name": "x", "blob": "m" * (6_700_000)}
                self.count("fat sign-up", call(self.cloud, "POST", "/auth/v1/signup",
                                               {"email": f"fat{n}-{k}@example.com", "password": "password123",
                                                "data": meta}))
            elif choice == 1:
                self.count("wrong password", call(self.cloud, "POST", "/auth/v1/token?grant_type=password",
                                                  {"email": email, "password": f"wrong-{k}"}))
            elif choice == 2:
                self.count("malformed", call(self.cloud, "POST", "/rest/v1/projects?on_conflict=id",
                                             raw=b"[" * 4000 + b"{", token=token))
            elif choice == 3:
                self.count("many columns", call(self.cloud, "GET", "/rest/v1/projects?select=" +
                                                ",".join(["id"] * 150), token=token))
            elif choice == 4:
                self.count("bad filter", call(self.cloud, "GET", "/rest/v1/projects?or=(" + "a" * 100000 + ")",
                                              token=token))
            else:
                self.count("over limit", call(self.cloud, "POST", "/rest/v1/projects?on_conflict=id",
                                              raw=b" " * (9 * 1024 * 1024), token=token))

    def storm(self, n):
        k = 0
        while not self.stop.is_set():
            k += 1
            self.count("storm", call(self.cloud, "POST", "/auth/v1/token?grant_type=password",
                                     {"email": f"storm{k % 40}@example.com", "password": f"wrong-{n}-{k}"}))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/release/vantory-cloud")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--quiet", type=float, default=30, help="seconds of no traffic before the last figure")
    args = parser.parse_args()

    cloud = CloudService(binary=args.binary)
    try:
        with open(os.path.join(cloud.dir, "cloud.pid")) as f:
            pid = int(f.read())
        accounts = []
        for i in range(12):
            email = f"soak{i}@example.com"
            user = cloud.create_user(email, "password123", display_name=f"Soak {i}")["user"]
            accounts.append((user["id"], email, sign_in(cloud, email)))
        for i in range(40):
            cloud.create_user(f"storm{i}@example.com", "password123")
        time.sleep(2)
        print(f"binary {os.path.abspath(args.binary)}")
        print(f"idle before traffic: RSS {status_kib(pid, 'VmRSS') / 1024:.1f} MiB", flush=True)

        traffic = Traffic(cloud, accounts)
        workers = ([threading.Thread(target=traffic.rows, args=(i,), daemon=True) for i in range(6)] +
                   [threading.Thread(target=traffic.refreshes, args=(i,), daemon=True) for i in range(2)] +
                   [threading.Thread(target=traffic.large, args=(i,), daemon=True) for i in range(3)] +
                   [threading.Thread(target=traffic.hostile, args=(i,), daemon=True) for i in range(3)] +
                   [threading.Thread(target=traffic.storm, args=(i,), daemon=True) for i in range(4)])
        for w in workers:
            w.start()
        start = time.monotonic()
        for minute in range(1, int(args.minutes) + 1):
            while time.monotonic() < start + minute * 60:
                time.sleep(0.5)
            print(f"minute {minute:2d}: RSS {status_kib(pid, 'VmRSS') / 1024:6.1f} MiB  "
                  f"(high-water {status_kib(pid, 'VmHWM') / 1024:6.1f} MiB, threads "
                  f"{status_kib(pid, 'Threads')})", flush=True)
        traffic.stop.set()
        for w in workers:
            w.join()
        time.sleep(args.quiet)
        print(f"idle {args.quiet:.0f} s after traffic: RSS {status_kib(pid, 'VmRSS') / 1024:.1f} MiB "
              f"(high-water {status_kib(pid, 'VmHWM') / 1024:.1f} MiB)")
        print("requests: " + ", ".join(f"{kind} {status}: {n}" for (kind, status), n in sorted(traffic.counts.items())))
    finally:
        cloud.stop()


if __name__ == "__main__":
    main()
