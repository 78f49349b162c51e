#!/usr/bin/env bash
# Builds against an installed g3log 2.x instead of the stand-in and runs the whole test suite of
# that build that way. Ends with a line `tests against the installed g3log: N passed, N failed`;
# the exit status is 0 only when every test passed.
# Usage: scripts/test-installed-g3log.sh PREFIX
#          the POSIX build (preset posix-installed-g3log: debug, AddressSanitizer and
#          UndefinedBehaviorSanitizer) against a g3log installed under PREFIX, e.g. /usr/local
#        scripts/test-installed-g3log.sh --windows PREFIX
#          the Windows build (preset windows-installed-g3log: as windows-release) against a g3log
#          cross-built with mingw-w64 and installed under PREFIX; its tests run under Wine in a
#          fresh prefix of their own
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
windows=0
if [ "${1:-}" = --windows ]; then
  windows=1
  shift
fi
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 [--windows] PREFIX (the install prefix of g3log)" >&2
  exit 2
fi
prefix=$(cd "$1" && pwd)
cd "$top"
source scripts/ctest-summary.sh

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }

if [ "$windows" -eq 1 ]; then
  preset=windows-installed-g3log
  WINEPREFIX=$(mktemp -d /tmp/diagnosticapp-wine.XXXXXX)
  export WINEPREFIX
  trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1; rm -rf "$WINEPREFIX"' EXIT
  cmake/wine-run.sh
  mkdir -p "build/$preset"
  # The toolchain file looks for packages only below the mingw root, so the package's own folder
  # is named; a fresh configure, so that a g3log found earlier under another prefix is not kept.
  {
    cmake --preset "$preset" --fresh -Dg3log_DIR="$prefix/lib/cmake/g3log" &&
      cmake --build --preset "$preset" &&
      ctest --preset "$preset"
  } 2>&1 | tee "build/$preset/workflow.out"
  status=${PIPESTATUS[0]}
else
  preset=posix-installed-g3log
  mkdir -p "build/$preset"
  # A fresh configure, so that a g3log found earlier under another prefix is not kept.
  CMAKE_PREFIX_PATH="$prefix" cmake --workflow --preset "$preset" --fresh 2>&1 |
    tee "build/$preset/workflow.out"
  status=${PIPESTATUS[0]}
fi
if ! count_tests "build/$preset/workflow.out"; then
  echo "tests against the installed g3log: none ran (is g3log installed under $prefix?)"
  exit 1
fi
echo "tests against the installed g3log: $tests_passed passed, $tests_failed failed"
[ "$status" -eq 0 ] && [ "$tests_failed" -eq 0 ]
