#!/bin/sh
# Runs a Windows program under Wine, quietly, in $WINEPREFIX (the test command makes a fresh one).
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
exec /usr/lib/wine/wine64 "$@"
