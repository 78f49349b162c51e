#!/usr/bin/env bash
# Builds both builds and runs every test: the POSIX build natively under AddressSanitizer and
# UndefinedBehaviorSanitizer, again without sanitizers (the full-size load test, and valgrind) and
# under ThreadSanitizer, the fuzzers for a short bounded time, and the Windows build under Wine in
# a fresh temporary WINEPREFIX.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }

presets=(posix-debug posix-release posix-tsan posix-fuzz windows-release)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null || { echo "configure of $preset failed"; exit 1; }
  cmake --build --preset "$preset" || { echo "build of $preset failed"; exit 1; }
done

WINEPREFIX=$(mktemp -d /tmp/diagnosticapp-wine.XXXXXX)
export WINEPREFIX
cleanup() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# Creating the prefix takes a while; do it once, before any test is timed.
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
/usr/lib/wine/wineserver -w

passed=0
failed=0
status=0
for preset in "${presets[@]}"; do
  jobs=2
  # Wine tests share one prefix; fuzzers each want a whole core.
  [ "$preset" = windows-release ] || [ "$preset" = posix-fuzz ] && jobs=1
  echo "=== tests of $preset"
  verbose=()
  [ "$preset" = posix-fuzz ] && verbose=(--verbose)  # shows each fuzzer's execution count
  ctest --preset "$preset" -j "$jobs" "${verbose[@]}" 2>&1 | tee "build/$preset/ctest.out"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "build/$preset/ctest.out" | tail -n 1)
  if [ -z "$line" ]; then
    status=1
    continue
  fi
  f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  passed=$((passed + t - f))
  failed=$((failed + f))
done

echo "tests: $passed passed, $failed failed"
exit "$status"
