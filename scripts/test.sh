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

# CPU seconds (user + system) used so far by this script's finished children, into $cpu_now.
# `times` must run in this shell (not in a command substitution) to see them.
cpu_file=$(mktemp)
read_cpu() {
  times >"$cpu_file"
  cpu_now=$(sed -n 2p "$cpu_file" | awk '{ t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d", t }')
}

summary() {
  local status=$?
  echo
  echo "make test: phase times (${jobs} jobs; wall and CPU seconds)"
  for i in "${!names[@]}"; do
    printf '  %-20s %6d s wall %7d s CPU\n' "${names[$i]}" "${seconds[$i]}" "${cpu[$i]}"
  done
  read_cpu
  printf '  %-20s %6d s wall %7d s CPU\n' "total" $((SECONDS - started)) "$cpu_now"
  rm -f "$cpu_file"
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
  "$@"
  read_cpu
  names+=("$current")
  seconds+=($((SECONDS - t0)))
  cpu+=($((cpu_now - c0)))
}

phase "install" scripts/install-deps.sh
phase "interface build" bash -c 'cd ui && npm run --silent build'
# The release build (what users run; the desktop suites drive it), then the sanitized one.
phase "backend builds" "${make[@]}" backend-test
phase "lint: format" "${make[@]}" lint-format
phase "lint: interface" "${make[@]}" lint-ui
phase "lint: clang-tidy" "${make[@]}" lint-tidy
phase "interface tests" "${make[@]}" test-ui
# The desktop suites are the longest: they start first (COST) and share the processors
# with the rest.
phase "ctest" "${make[@]}" test-cpp
