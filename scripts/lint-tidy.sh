#!/usr/bin/env bash
# clang-tidy (Debian's 14, checks in .clang-tidy) over the C++ sources, with the
# compile commands of a configured build. Fails on any finding. Clean results are
# remembered outside the clone (scripts/lint_tidy.py says how).
#   scripts/lint-tidy.sh BUILD_DIR JOBS [DIR...]   (DIRs default to src tools cloud)
# tests/ is left to an explicit run (scripts/lint-tidy.sh build/test N tests): it
# adds half again to the time and has not yet been swept clean.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 scripts/lint_tidy.py "$@"
