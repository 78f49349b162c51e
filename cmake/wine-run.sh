#!/bin/sh
# The one way this project runs Windows programs: under Wine, quietly, in $WINEPREFIX (Wine's
# default ~/.wine when unset). CTest runs the Windows build's tests through it, and the scripts
# run the tool with it.
# Usage: wine-run.sh PROGRAM [ARGS...]   runs PROGRAM
#        wine-run.sh                     creates the prefix (or updates it) and waits until Wine
#                                        is done, so that no later run pays for it
export WINEDEBUG=-all
# A new prefix would otherwise try to install Wine's .NET and HTML engines, which nothing needs.
export WINEDLLOVERRIDES="mscoree=;mshtml="
if [ $# -eq 0 ]; then
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  exec /usr/lib/wine/wineserver -w
fi
exec /usr/lib/wine/wine64 "$@"
