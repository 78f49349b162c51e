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

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }

preset=posix-installed-g3log
# A fresh configure, so that a g3log found earlier under another prefix is not kept.
cmake --preset "$preset" --fresh -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  { echo "configure of $preset failed (is g3log installed under $prefix?)"; exit 1; }
cmake --build --preset "$preset" || { echo "build of $preset failed"; exit 1; }

ctest --preset "$preset" -j 2 2>&1 | tee "build/$preset/ctest.out"
status=${PIPESTATUS[0]}
line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "build/$preset/ctest.out" | tail -n 1)
if [ -z "$line" ]; then
  echo "tests against the installed g3log: none ran"
  exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
echo "tests against the installed g3log: $((total - failed)) passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
