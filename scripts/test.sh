#!/usr/bin/env bash
# Builds both builds and runs every test: the POSIX build natively under AddressSanitizer and
# UndefinedBehaviorSanitizer, again without sanitizers (the full-size load test, and valgrind) and
# under ThreadSanitizer, the fuzzers for a short bounded time, and the Windows build under Wine in
# a fresh temporary WINEPREFIX; and builds the POSIX build once more without unity batches, as a
# plain CMake build compiles it. Ends with a line `tests: N passed, N failed`; the exit status is 0
# only when every build was made and every test passed.
# Each build runs CMAKE_BUILD_PARALLEL_LEVEL jobs (unset: ninja's default, from the machine's
# cores), each preset's tests CTEST_PARALLEL_LEVEL at a time (unset: the machine's cores).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
source scripts/ctest-summary.sh
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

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

# workflow PRESET: the preset's workflow (CMakePresets.json), which configures, builds and runs its
# tests; its output into build/PRESET/workflow.out, its exit status and wall time into
# build/PRESET/workflow.result.
workflow() {
  local preset=$1 start=$SECONDS
  cmake --workflow --preset "$preset" >"build/$preset/workflow.out" 2>&1
  echo "$? $((SECONDS - start))" >"build/$preset/workflow.result"
}
shown=(posix-debug posix-release posix-fuzz)     # their output shown as they run
beside=(windows-release posix-tsan posix-plain)   # one after another, beside those
built_only=(posix-plain)                          # a workflow without tests
presets=("${shown[@]}" "${beside[@]}")
for preset in "${presets[@]}"; do
  mkdir -p "build/$preset"
  rm -f "build/$preset/workflow.result"
  : >"build/$preset/workflow.out"
done

# Each workflow runs its tests CTEST_PARALLEL_LEVEL at a time: the fuzzers each on a core of its
# own for their bounded time; under Wine those that share the prefix one at a time, beside those
# that need none. Two lanes side by side: the POSIX debug, release and fuzzing presets in one, the
# Windows build, the ThreadSanitizer preset and the build without unity batches in the other. Much
# of the Windows tests' time is spent waiting (on Wine, on the hung command's bound) or on one
# core (links, configures): the two lanes together keep both cores busy, and end at about the
# same time. windows-release's
# clang-tidy reads only what the POSIX lint cannot see, by posix-release's compile database: that
# preset is configured first.
cmake --preset posix-release >/dev/null 2>&1
(for preset in "${beside[@]}"; do workflow "$preset"; done) &
other_lane=$!
for preset in "${shown[@]}"; do
  echo "=== $preset"
  workflow "$preset" &
  tail -n +1 --pid=$! -f "build/$preset/workflow.out"
done
wait "$other_lane"
for preset in "${beside[@]}"; do
  echo "=== $preset (it ran beside ${shown[*]})"
  cat "build/$preset/workflow.out"
done

passed=0
failed=0
status=0
for preset in "${presets[@]}"; do
  { read -r code seconds <"build/$preset/workflow.result"; } 2>/dev/null || { code=1; seconds=0; }
  [ "$code" -eq 0 ] || status=1
  times+=("$(printf '%-16s %5d s' "$preset" "$seconds")")
  if [[ " ${built_only[*]} " == *" $preset "* ]]; then
    [ "$code" -eq 0 ] || echo "=== $preset: its configure or build failed"
    continue
  fi
  times+=("$(slow_tests "build/$preset/workflow.out" 30)")
  if count_tests "build/$preset/workflow.out"; then
    passed=$((passed + tests_passed))
    failed=$((failed + tests_failed))
  else
    echo "=== $preset: no test ran (its configure or build failed)"
    status=1
  fi
done

echo "=== wall time of each step (a preset's: configure, build and tests), and its tests of 30 s or more;"
echo "=== ${beside[*]} ran beside ${shown[*]}, so the total is less than their sum"
printf '%s\n' "${times[@]}" | sed '/^$/d'
printf '%-16s %5d s\n' total "$SECONDS"
echo "tests: $passed passed, $failed failed"
exit "$status"
