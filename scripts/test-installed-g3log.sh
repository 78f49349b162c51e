#!/usr/bin/env bash
# Builds the POSIX build against an installed g3log 2.x instead of the stand-in (preset
# posix-installed-g3log: debug, AddressSanitizer and UndefinedBehaviorSanitizer) and runs the whole
# POSIX test suite that way. Ends with a line `tests against the installed g3log: N passed, N
# failed`; the exit status is 0 only when every test passed.
# Usage: scripts/test-installed-g3log.sh PREFIX (where g3log was installed, e.g. /usr/local)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 PREFIX (the install prefix of g3log)" >&2
  exit 2
fi
prefix=$(cd "$1" && pwd)
cd "$top"
source scripts/ctest-summary.sh

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }

preset=posix-installed-g3log
mkdir -p "build/$preset"
# A fresh configure, so that a g3log found earlier under another prefix is not kept.
CMAKE_PREFIX_PATH="$prefix" cmake --workflow --preset "$preset" --fresh 2>&1 |
  tee "build/$preset/workflow.out"
status=${PIPESTATUS[0]}
if ! count_tests "build/$preset/workflow.out"; then
  echo "tests against the installed g3log: none ran (is g3log installed under $prefix?)"
  exit 1
fi
echo "tests against the installed g3log: $tests_passed passed, $tests_failed failed"
[ "$status" -eq 0 ] && [ "$tests_failed" -eq 0 ]
