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

# Where the time goes, printed at the end: each step's wall time and each slow test's.
times=()
took() { times+=("$(printf '%-16s %5d s' "$1" $((SECONDS - $2)))"); }

start=$SECONDS
bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }
took set-up "$start"

WINEPREFIX=$(mktemp -d /tmp/diagnosticapp-wine.XXXXXX)
export WINEPREFIX
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1; rm -rf "$WINEPREFIX"' EXIT
# Creating the prefix takes a while; do it once, before any test is timed.
start=$SECONDS
cmake/wine-run.sh
took "Wine prefix" "$start"

passed=0
failed=0
status=0
# Each preset's workflow (CMakePresets.json) configures, builds and runs its tests, two at a time;
# the fuzzers too, each on a core of its own for its bounded time; under Wine those that share the
# prefix one at a time, beside those that need none. posix-release comes before windows-release,
# whose clang-tidy reads only what the POSIX lint cannot see.
for preset in posix-debug posix-release posix-tsan posix-fuzz windows-release; do
  echo "=== $preset"
  mkdir -p "build/$preset"
  start=$SECONDS
  cmake --workflow --preset "$preset" 2>&1 | tee "build/$preset/workflow.out"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  took "$preset" "$start"
  times+=("$(slow_tests "build/$preset/workflow.out" 30)")
  if count_tests "build/$preset/workflow.out"; then
    passed=$((passed + tests_passed))
    failed=$((failed + tests_failed))
  else
    echo "=== $preset: no test ran (its configure or build failed)"
    status=1
  fi
done

echo "=== wall time of each step (a preset's: configure, build and tests), and its tests of 30 s or more"
printf '%s\n' "${times[@]}" | sed '/^$/d'
echo "tests: $passed passed, $failed failed"
exit "$status"
