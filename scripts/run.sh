#!/usr/bin/env bash
# Builds the tool and runs it once, then shows where its log went and what it holds.
# Usage: scripts/run.sh [--posix] [TOOL OPTIONS...]
# By default this runs the Windows build (the product) under Wine, in a Wine prefix kept in
# build/wineprefix; --posix runs the POSIX build instead.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

build=windows-release
if [ "${1:-}" = --posix ]; then
  build=posix-release
  shift
fi

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }
cmake --preset "$build" >/dev/null || exit 1
cmake --build --preset "$build" --target DiagnosticApp >/dev/null || exit 1

if [ "$build" = windows-release ]; then
  export WINEPREFIX=${WINEPREFIX:-$top/build/wineprefix}
  if [ ! -d "$WINEPREFIX/drive_c" ]; then
    echo "Creating the Wine prefix $WINEPREFIX (once)..."
    cmake/wine-run.sh
  fi
  logs="$WINEPREFIX/drive_c/users/$(whoami)/AppData/Local/TavrinDesk/logs"
  tool=(cmake/wine-run.sh "build/$build/tool/DiagnosticApp.exe")
else
  logs="${XDG_DATA_HOME:-$HOME/.local/share}/TavrinDesk/logs"
  tool=("build/$build/tool/DiagnosticApp")
fi

# The tool writes only into the client's log folder and never creates it; the installed client
# would have. Make it here so that a first run has somewhere to write.
if [ ! -d "$logs" ]; then
  echo "The log folder $logs is missing; creating it, as the installed client would."
  mkdir -p "$logs"
fi

echo "Running: ${tool[*]} $*"
"${tool[@]}" "$@"
code=$?
echo "Exit code: $code"
echo
echo "Log folder: $logs"
ls -l "$logs"
if [ -f "$logs/DiagnosticApp.log" ]; then
  echo
  echo "Last lines of $logs/DiagnosticApp.log:"
  tail -n 40 "$logs/DiagnosticApp.log"
fi
exit "$code"
