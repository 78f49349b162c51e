#!/usr/bin/env bash
# Builds both builds and runs every test: the POSIX build natively under AddressSanitizer and
# UndefinedBehaviorSanitizer, again without sanitizers (the full-size load test, and valgrind) and
# under ThreadSanitizer, the fuzzers for a short bounded time, and the Windows build under Wine in
# a fresh temporary WINEPREFIX. Ends with a line `tests: N passed, N failed`; the exit status is 0
# only when every build was made and every test passed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
source scripts/ctest-summary.sh

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }

WINEPREFIX=$(mktemp -d /tmp/diagnosticapp-wine.XXXXXX)
export WINEPREFIX
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1; rm -rf "$WINEPREFIX"' EXIT
# Creating the prefix takes a while; do it once, before any test is timed.
cmake/wine-run.sh

passed=0
failed=0
status=0
# Each preset's workflow (CMakePresets.json) configures, builds and runs its tests, two at a time;
# one at a time for the fuzzers, which each want a whole core, and under Wine, where the tests
# share one prefix.
for preset in posix-debug posix-release posix-tsan posix-fuzz windows-release; do
  echo "=== $preset"
  mkdir -p "build/$preset"
  cmake --workflow --preset "$preset" 2>&1 | tee "build/$preset/workflow.out"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  if count_tests "build/$preset/workflow.out"; then
    passed=$((passed + tests_passed))
    failed=$((failed + tests_failed))
  else
    echo "=== $preset: no test ran (its configure or build failed)"
    status=1
  fi
done

echo "tests: $passed passed, $failed failed"
exit "$status"
