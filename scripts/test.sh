#!/usr/bin/env bash
# `make test`: installs what is missing, builds, checks and runs every suite, one phase
# after another, and prints each phase's time at the end (also when a phase fails).
#   JOBS=N scripts/test.sh     (default: the processors this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
make=(make --no-print-directory JOBS="$jobs")

names=() seconds=() cpu=()
started=$SECONDS

# CPU seconds (user + system) used so far by this shell's finished children, into $cpu_now.
# `times` must run in this shell (not in a command substitution) to see them.
cpu_file=$(mktemp)
lane_file=$(mktemp)
read_cpu() {
  times >"$cpu_file"
  cpu_now=$(sed -n 2p "$cpu_file" | awk '{ t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d", t }')
}

# The CTest suites that failed, each with the lines of its output that say why, so the last
# lines of a failed run name them (the suites' whole output comes earlier, before the side lane's).
# The app's failed update check (no network here) is in every desktop suite's log and says nothing.
failed_suites() {
  local dir=build/test/Testing/Temporary
  [ -s "$dir/LastTestsFailed.log" ] || return 0
  echo
  echo "make test: the CTest suites that failed, and why:"
  cut -d: -f2- "$dir/LastTestsFailed.log" | while read -r name; do
    echo "  $name"
    awk -v name="$name" '
      $0 ~ "^[0-9]+/[0-9]+ Testing: " { inside = ($3 == name) }
      inside && /^(FAIL|ERROR):|Error:|Failure|FAILED|Timeout/ && !/^\[Updater\]/ && shown < 6 { print "    " substr($0, 1, 300); shown++ }
    ' "$dir/LastTest.log"
  done
}

lane_pid=
summary() {
  local status=$?
  if [ -n "$lane_pid" ]; then
    kill -- "$lane_pid" 2>/dev/null
    cat "$lane_log" 2>/dev/null
  fi
  echo
  echo "make test: phase times (${jobs} jobs; wall and CPU seconds; phases marked | ran beside the ones before them)"
  for i in "${!names[@]}"; do
    printf '  %-22s %6d s wall %7d s CPU\n' "${names[$i]}" "${seconds[$i]}" "${cpu[$i]}"
  done
  # The side lane's phases, as it wrote them.
  [ -s "$lane_file" ] && sed 's/^/  | /' "$lane_file"
  read_cpu
  printf '  %-22s %6d s wall %7d s CPU\n' "total" $((SECONDS - started)) "$cpu_now"
  rm -f "$cpu_file" "$lane_file"
  if [ "$status" -ne 0 ] && [ "${current:-}" = "ctest" ]; then failed_suites; fi
  [ "$status" -eq 0 ] || echo "make test: FAILED in phase \"${current:-?}\""
}
trap summary EXIT

phase() {
  current=$1
  shift
  echo
  echo "== $current"
  local t0=$SECONDS c0
  read_cpu
  c0=$cpu_now
  local status=0
  "$@" || status=$?
  read_cpu
  names+=("$current")
  seconds+=($((SECONDS - t0)))
  cpu+=($((cpu_now - c0)))
  return "$status"
}

phase "install" scripts/install-deps.sh
# Built again only when its inputs changed (the Makefile's `ui`), as `make run` does.
phase "interface build" "${make[@]}" ui
# The release build (what users run; the desktop suites drive it), then the sanitized one.
phase "backend builds" "${make[@]}" backend-test

# Two lanes from here. The CTest suites (the desktop suites first: they are the longest and
# mostly wait on the app) run in the main lane; the checks and the interface's suites run
# beside them at a lower priority, on the processors the waiting leaves free, so the
# desktop suites keep theirs. With four processors or more the side lane is itself four
# lanes at once (the checks in turn; the Vitest suites; the chromium files; the cloud
# suite's files), each suite's files UI_WORKERS at a time (the Makefile's test-ui-*); with
# fewer, one after another. Each lane stops at its first failure; the run fails if any
# does. Every lane writes its phase lines to $lane_file for the summary and its output to a
# log of its own, printed whole once the side lane ends, so the lanes do not interleave.
lane_dir=build/checks-beside-ctest
lane_log=build/checks-beside-ctest.log

# lane LOG NAME TARGET [NAME TARGET ...]: the targets in turn, stopping at the first that fails.
lane() {
  local log=$1
  shift
  (
    set -euo pipefail
    cpu_file=$(mktemp)
    trap 'rm -f "$cpu_file"' EXIT
    while [ $# -gt 0 ]; do
      local name=$1 target=$2 t0 c0
      shift 2
      echo "== $name (beside ctest)"
      t0=$SECONDS
      read_cpu
      c0=$cpu_now
      "${make[@]}" "$target" || exit
      read_cpu
      printf '%-20s %6d s wall %7d s CPU\n' "$name" $((SECONDS - t0)) $((cpu_now - c0)) >>"$lane_file"
    done
  ) >"$log" 2>&1
}

checks=("lint: format" lint-format "lint: python" lint-python "lint: interface" lint-ui "lint: clang-tidy" lint-tidy)
side_lane() {
  set -euo pipefail
  rm -rf "$lane_dir"
  mkdir -p "$lane_dir"
  if [ "$jobs" -lt 4 ]; then
    lane "$lane_dir/all.log" "${checks[@]}" "interface: unit" test-ui-unit \
      "interface: chromium" test-ui-browser "interface: cloud" test-ui-cloud || return
    return 0
  fi
  local pids=() status=0 pid
  lane "$lane_dir/1-checks.log" "${checks[@]}" &
  pids+=($!)
  lane "$lane_dir/2-unit.log" "interface: unit" test-ui-unit &
  pids+=($!)
  lane "$lane_dir/3-chromium.log" "interface: chromium" test-ui-browser &
  pids+=($!)
  lane "$lane_dir/4-cloud.log" "interface: cloud" test-ui-cloud &
  pids+=($!)
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  return "$status"
}
mkdir -p build
(
  renice -n 10 -p "$BASHPID" >/dev/null
  status=0
  side_lane || status=$?
  cat "$lane_dir"/*.log
  exit "$status"
) >"$lane_log" 2>&1 &
lane_pid=$!

lane_status=0
ctest_status=0
phase "ctest" "${make[@]}" test-cpp || ctest_status=$?
echo
echo "== waiting for the checks and interface tests beside ctest"
wait "$lane_pid" || lane_status=$?
lane_pid=
cat "$lane_log"
current="ctest"
[ "$ctest_status" -eq 0 ] || exit "$ctest_status"
current="checks and interface tests (beside ctest)"
[ "$lane_status" -eq 0 ] || exit "$lane_status"
