"""Figures of the local cloud service (nothing asserts on them): start-up of a fresh cluster with
the service, start-up of the service alone, one refresh, one 200-row upsert and one 200-row page
read, each the median of several runs; then 8 and 50 clients at once, each a signed-in account
that uploads 200 rows and reads them back as a keyset page, over and over (median and p95, with
the machine's load average as each run starts and ends, since the machine may be shared); then a
pull page (the keyset read after a cursor, and the empty page at the end) in a time_entries table of
500,000 rows, without the pull's index and with it.

    python3 bench/cloud_bench.py --binary build/release/vantory-cloud
"""
import argparse
import http.client
import json
import os
import statistics
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from cloud_service import CloudService  # noqa: E402

RUNS = 15


def call(cloud, method, path, body=None, token=None, prefer=None):
    headers = {"apikey": cloud.key, "Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
    if prefer:
        headers["Prefer"] = prefer
    req = urllib.request.Request(cloud.url + path, method=method, headers=headers,
                                 data=None if body is None else json.dumps(body).encode())
    with urllib.request.urlopen(req, timeout=60) as res:
        text = res.read()
        return json.loads(text) if text else None


def median_ms(action, runs=RUNS):
    times = []
    for i in range(runs):
        start = time.perf_counter()
        action(i)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def restart_service(cloud, binary):
    """Stops the running service and times a new one until it prints its line."""
    with open(os.path.join(cloud.dir, "cloud.pid")) as f:
        pid = int(f.read())
    os.kill(pid, 15)
    while running(pid):
        time.sleep(0.01)
    port = cloud.url.rsplit(":", 1)[1]
    start = time.perf_counter()
    proc = subprocess.Popen([binary, "--listen", f"127.0.0.1:{port}", "--test-routes",
                             "--database", f"host={cloud.dir}/run user=postgres dbname=vantory",
                             "--jwt-secret-file", f"{cloud.dir}/jwt-secret", "--publishable-key", cloud.key],
                            stdout=subprocess.PIPE, text=True)
    proc.stdout.readline()
    elapsed = (time.perf_counter() - start) * 1000
    with open(os.path.join(cloud.dir, "cloud.pid"), "w") as f:
        f.write(str(proc.pid))
    return elapsed


PULL_ROWS = 500_000
PULL_ACCOUNTS = 50


def pull_page_figures(cloud, user_id, token):
    """500,000 entries over 50 accounts, the bench account's 10,000 among them; one pull page
    after a cursor in the middle of its rows and the empty page after its last row, each read
    through the row interface as the pull sends it, first without the pull's index, then with it."""
    cloud.sql(f"""
        SET vantory.stamp_updated_at = 'off';
        INSERT INTO public.time_entries (id, user_id, start_time, updated_at, note)
        SELECT 'p' || lpad(g::text, 7, '0'),
               CASE WHEN g % {PULL_ACCOUNTS} = 0 THEN '{user_id}' ELSE 'other-' || (g % {PULL_ACCOUNTS}) END,
               '2026-01-01T09:00:00.000Z', timestamptz '2026-01-01' + g * interval '1 second', 'bench'
        FROM generate_series(1, {PULL_ROWS}) g;
        ANALYZE public.time_entries;""")
    mine = PULL_ROWS // PULL_ACCOUNTS
    middle = cloud.sql(f"""SELECT to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'), id
                           FROM public.time_entries WHERE user_id = '{user_id}' AND id LIKE 'p%'
                           ORDER BY updated_at, id OFFSET {mine // 2} LIMIT 1""")[0]
    last = cloud.sql(f"""SELECT to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"'), id
                         FROM public.time_entries WHERE user_id = '{user_id}'
                         ORDER BY updated_at DESC, id DESC LIMIT 1""")[0]

    def page(cursor, expect):
        time_text, row_id = cursor
        after = urllib.parse.quote(f"(updated_at.gt.{time_text},and(updated_at.eq.{time_text},id.gt.{row_id}))")

        def read(_):
            rows = call(cloud, "GET", f"/rest/v1/time_entries?select=*&user_id=eq.{user_id}"
                                      f"&order=updated_at.asc,id.asc&limit=200&or={after}", token=token)
            assert len(rows) == expect, len(rows)
        return read

    out = {}
    for label, ddl in (("without the pull index", "DROP INDEX public.time_entries_pull"),
                       ("with the pull index", "CREATE INDEX time_entries_pull ON public.time_entries "
                                               "(user_id, updated_at, id)")):
        cloud.sql(f"{ddl}; ANALYZE public.time_entries;")
        out[f"pull page of 200 at {PULL_ROWS:,} rows, {label}, median ms"] = median_ms(page(middle, 200), 7)
        out[f"empty pull page at {PULL_ROWS:,} rows, {label}, median ms"] = median_ms(page(last, 0), 7)
    return out


def time_entries(user_id, prefix):
    return [{"id": f"{prefix}-{i:03d}", "user_id": user_id, "project_id": None, "entry_type": "work",
             "start_time": "2026-01-01T09:00:00.000Z", "end_time": "2026-01-01T10:00:00.000Z",
             "duration_ms": 3600000, "is_active": False, "tags": [], "note": "bench",
             "created_at": "2026-01-01T09:00:00.000Z", "updated_at": "2026-01-01T10:00:00.000Z",
             "deleted": False} for i in range(200)]


def load(cloud, clients, rounds):
    """`clients` accounts at once, each on its own kept-alive connection as the desktop's client
    keeps one: `rounds` times a 200-row upsert and a 200-row keyset read. Answers the latencies in
    ms of every request (both kinds together) and the rows upserted and read per second."""
    host, port = cloud.url.split("//", 1)[1].rsplit(":", 1)
    accounts = []
    for n in range(clients):
        email = f"load{clients}-{n}@example.com"
        user_id = cloud.create_user(email, "password123")["user"]["id"]
        token = call(cloud, "POST", "/auth/v1/token?grant_type=password",
                     {"email": email, "password": "password123"})["access_token"]
        accounts.append((user_id, token))
    latencies = []
    failures = []
    lock = threading.Lock()
    start_line = threading.Barrier(clients + 1)

    def client(user_id, token):
        rows = time_entries(user_id, f"load-{user_id[:8]}")
        body = json.dumps(rows).encode()
        columns = urllib.parse.quote(",".join(f'"{c}"' for c in rows[0]))
        headers = {"apikey": cloud.key, "Authorization": "Bearer " + token, "Content-Type": "application/json"}
        upsert = (f"/rest/v1/time_entries?on_conflict=id&columns={columns}",
                  dict(headers, Prefer="resolution=merge-duplicates"))
        read = f"/rest/v1/time_entries?select=*&user_id=eq.{user_id}&order=updated_at.asc,id.asc&limit=200"
        conn = http.client.HTTPConnection(host, int(port), timeout=60)
        mine = []
        start_line.wait()
        try:
            for _ in range(rounds):
                for method, path, payload, h in (("POST", upsert[0], body, upsert[1]), ("GET", read, None, headers)):
                    began = time.perf_counter()
                    conn.request(method, path, body=payload, headers=h)
                    res = conn.getresponse()
                    res.read()
                    mine.append((time.perf_counter() - began) * 1000)
                    if res.status >= 300:
                        raise RuntimeError(f"{method} answered {res.status}")
        except Exception as error:  # noqa: BLE001 - reported with the figures
            with lock:
                failures.append(str(error))
        finally:
            conn.close()
        with lock:
            latencies.extend(mine)

    threads = [threading.Thread(target=client, args=account) for account in accounts]
    for t in threads:
        t.start()
    start_line.wait()
    began = time.perf_counter()
    for t in threads:
        t.join()
    elapsed = time.perf_counter() - began
    if failures:
        print(f"{clients} clients: {len(failures)} failed, e.g. {failures[0]}")
    return latencies, len(latencies) * 200 / elapsed


def p95(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * 0.95))]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/release/vantory-cloud")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    start = time.perf_counter()
    cloud = CloudService(binary=binary)
    cluster_ms = (time.perf_counter() - start) * 1000
    try:
        service_ms = statistics.median(restart_service(cloud, binary) for _ in range(5))
        user_id = cloud.create_user("bench@example.com", "password123")["user"]["id"]
        session = call(cloud, "POST", "/auth/v1/token?grant_type=password",
                       {"email": "bench@example.com", "password": "password123"})
        state = {"refresh": session["refresh_token"]}

        def refresh(_):
            state["refresh"] = call(cloud, "POST", "/auth/v1/token?grant_type=refresh_token",
                                    {"refresh_token": state["refresh"]})["refresh_token"]

        token = session["access_token"]

        def rows(batch):
            return [{"id": f"t{batch}-{i:03d}", "user_id": user_id, "project_id": None, "entry_type": "work",
                     "start_time": "2026-01-01T09:00:00.000Z", "end_time": "2026-01-01T10:00:00.000Z",
                     "duration_ms": 3600000, "is_active": False, "tags": [], "note": "bench",
                     "created_at": "2026-01-01T09:00:00.000Z", "updated_at": "2026-01-01T10:00:00.000Z",
                     "deleted": False} for i in range(200)]

        columns = ",".join(f'"{c}"' for c in rows(0)[0])

        def upsert(i):
            call(cloud, "POST", f"/rest/v1/time_entries?on_conflict=id&columns={urllib.parse.quote(columns)}",
                 rows(i), token, "resolution=merge-duplicates")

        def read(_):
            page = call(cloud, "GET", f"/rest/v1/time_entries?select=*&user_id=eq.{user_id}"
                                      "&order=updated_at.asc,id.asc&limit=200", token=token)
            assert len(page) == 200

        figures = {
            "cluster and service start-up (fresh folder), ms": cluster_ms,
            "service start-up (existing database), median ms": service_ms,
            "one refresh, median ms": median_ms(refresh),
            "one 200-row upsert (time_entries), median ms": median_ms(upsert),
            "one 200-row page read, median ms": median_ms(read),
        }
        for clients, rounds in ((8, 25), (50, 10)):
            # The machine may be shared: its load beside each run's figures, as the run began and
            # as it ended.
            load_before = os.getloadavg()[0]
            latencies, rows_per_second = load(cloud, clients, rounds)
            figures[f"{clients} clients, upsert and page read, median ms"] = statistics.median(latencies)
            figures[f"{clients} clients, upsert and page read, p95 ms"] = p95(latencies)
            figures[f"{clients} clients, rows upserted and read per second"] = rows_per_second
            figures[f"{clients} clients, machine load (1-minute average) at the start"] = load_before
            figures[f"{clients} clients, machine load (1-minute average) at the end"] = os.getloadavg()[0]
        figures.update(pull_page_figures(cloud, user_id, token))
        for name, value in figures.items():
            print(f"{name}: {value:.1f}")
    finally:
        cloud.stop()


if __name__ == "__main__":
    main()
