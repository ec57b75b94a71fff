#!/usr/bin/env bash
# Starts and stops the local cloud service: a PostgreSQL 15 cluster in a folder of its own and
# vantory-cloud on top of it (the service creates its schema on first start).
#
#   scripts/cloud-service.sh start DIR [--port N] [--test-routes] [--fast] [--binary PATH] [--key KEY]
#   scripts/cloud-service.sh stop DIR
#   scripts/cloud-service.sh stop-service DIR     (the service only; start again resumes it)
#
# start prints the service's line "vantory-cloud listening on http://HOST:PORT" and returns once it
# answers; both stay running in the background. DIR holds:
#   pg/        the cluster          run/  its socket (no TCP port is opened)
#   jwt-secret the token secret, made once (0600)      cloud.log, postgres.log, cloud.pid
# stop ends the service, and the cluster only when start started it.
# PostgreSQL refuses to run as root, so as root the cluster runs as the user "postgres".
# --fast turns off fsync for throw-away test clusters.
set -euo pipefail

usage() { sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[ $# -ge 2 ] || usage
command=$1
dir=$2
shift 2

port=54321
test_routes=0
fast=0
key=vantory-local-publishable-key
binary="$(cd "$(dirname "$0")/.." && pwd)/build/test/vantory-cloud"
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=$2; shift 2 ;;
    --test-routes) test_routes=1; shift ;;
    --fast) fast=1; shift ;;
    --binary) binary=$2; shift 2 ;;
    --key) key=$2; shift 2 ;;
    *) usage ;;
  esac
done

pg_bin=$(pg_config --bindir 2>/dev/null || echo /usr/lib/postgresql/15/bin)
[ -x "$pg_bin/initdb" ] || pg_bin=/usr/lib/postgresql/15/bin

as_db_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# As root the cluster's user must be able to reach DIR: give search (not read) permission on
# the folders above it that lack it.
open_path_for_postgres() {
  local path parents=()
  path=$(cd "$1" && pwd)
  while [ "$path" != "/" ]; do parents=("$path" "${parents[@]}"); path=$(dirname "$path"); done
  for path in "${parents[@]}"; do
    if ! runuser -u postgres -- test -x "$path"; then
      echo "cloud-service: letting the postgres user pass through $path (chmod o+x)" >&2
      chmod o+x "$path"
    fi
  done
}

# Running and not a zombie (where nothing reaps orphans, an ended process lingers as one).
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ $stat != Z* ]]
}

# The process in the pid file, when it is still the service: after a crash or a reboot the number
# can belong to any other process by now, which must be left alone.
is_service() {
  alive "$1" && [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "vantory-cloud" ]
}

stop_service() {
  if [ -f "$dir/cloud.pid" ]; then
    pid=$(cat "$dir/cloud.pid")
    if is_service "$pid"; then
      kill "$pid"
      for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
    fi
    rm -f "$dir/cloud.pid"
  fi
}

stop() {
  stop_service
  # Only a cluster this script started; one that was already running stays up.
  if [ -f "$dir/started-postgres" ] && [ -f "$dir/pg/postmaster.pid" ]; then
    as_db_user "$pg_bin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null
  fi
  rm -f "$dir/started-postgres"
}

start() {
  [ -x "$binary" ] || { echo "cloud-service: no service binary at $binary (build it first)" >&2; exit 1; }
  if [ -f "$dir/cloud.pid" ] && is_service "$(cat "$dir/cloud.pid")"; then
    echo "cloud-service: a service already runs from $dir (pid $(cat "$dir/cloud.pid"))" >&2
    exit 1
  fi
  mkdir -p "$dir/run"
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$dir"
    mkdir -p "$dir/pg"
    chown postgres: "$dir/pg" "$dir/run"
    touch "$dir/postgres.log"
    chown postgres: "$dir/postgres.log"
    open_path_for_postgres "$dir"
  fi
  if [ ! -f "$dir/pg/PG_VERSION" ]; then
    local sync=()
    [ "$fast" -eq 1 ] && sync=(--no-sync)
    as_db_user "$pg_bin/initdb" -D "$dir/pg" -U postgres --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
      "${sync[@]}" >/dev/null
  fi
  local options="-c listen_addresses='' -k $dir/run -c timezone=UTC"
  # A test cluster is thrown away after the run: durability buys nothing there.
  [ "$fast" -eq 1 ] && options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  if [ ! -f "$dir/pg/postmaster.pid" ]; then
    as_db_user "$pg_bin/pg_ctl" -D "$dir/pg" -l "$dir/postgres.log" -o "$options" -w start >/dev/null
    touch "$dir/started-postgres"
  fi
  local conninfo="host=$dir/run user=postgres dbname=vantory"
  if [ "$(as_db_user psql -h "$dir/run" -U postgres -d postgres -Atc "SELECT 1 FROM pg_database WHERE datname = 'vantory'")" != 1 ]; then
    as_db_user psql -h "$dir/run" -U postgres -d postgres -qc "CREATE DATABASE vantory" >/dev/null
  fi
  if [ ! -s "$dir/jwt-secret" ]; then
    (umask 077; head -c 48 /dev/urandom | base64 -w0 > "$dir/jwt-secret")
  fi
  local args=(--listen "127.0.0.1:$port" --database "$conninfo" --jwt-secret-file "$dir/jwt-secret"
              --publishable-key "$key")
  [ "$test_routes" -eq 1 ] && args+=(--test-routes)
  rm -f "$dir/cloud.out"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} setsid "$binary" "${args[@]}" >"$dir/cloud.out" 2>"$dir/cloud.log" </dev/null &
  echo $! >"$dir/cloud.pid"
  for _ in $(seq 300); do
    if grep -q "listening on" "$dir/cloud.out" 2>/dev/null; then
      grep "listening on" "$dir/cloud.out"
      return 0
    fi
    if ! alive "$(cat "$dir/cloud.pid")"; then
      cat "$dir/cloud.log" >&2
      rm -f "$dir/cloud.pid"
      exit 1
    fi
    sleep 0.05
  done
  echo "cloud-service: the service did not start; see $dir/cloud.log" >&2
  exit 1
}

case $command in
  start) start ;;
  stop) stop ;;
  stop-service) stop_service ;;
  *) usage ;;
esac
