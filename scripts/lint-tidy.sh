#!/usr/bin/env bash
# clang-tidy (Debian's 14, checks in .clang-tidy) over the C++ sources, with the
# compile commands of a configured build. Fails on any finding.
#   scripts/lint-tidy.sh BUILD_DIR JOBS [DIR...]   (DIRs default to src tools cloud)
# tests/ is left to an explicit run (scripts/lint-tidy.sh build/test N tests): it
# adds half again to the time and has not yet been swept clean.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 jobs=$2
shift 2
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=(src tools cloud)

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint-tidy: no $build/compile_commands.json (run make test-build first)" >&2
  exit 1
fi

patterns=()
for d in "${dirs[@]}"; do patterns+=("$d/*.cpp"); done

# Our own headers are checked where our sources include them; GCC-only warning
# flags in the compile commands are not clang's to complain about.
git ls-files -z --cached --others --exclude-standard -- "${patterns[@]}" |
  xargs -0 -r -P "$jobs" -n 4 clang-tidy-14 -p "$build" --quiet \
    --extra-arg=-Wno-unknown-warning-option \
    "--header-filter=^$PWD/(src|tools|tests|bench|cloud)/" 2>&1 |
  { grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' || true; }
