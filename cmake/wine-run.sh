#!/usr/bin/env bash
# The one way this project runs Windows programs: under Wine, quietly, in $WINEPREFIX (Wine's
# default ~/.wine when unset). CTest runs the Windows build's tests through it, and the scripts
# run the tool with it.
# Usage: wine-run.sh PROGRAM [ARGS...]   runs PROGRAM
#        wine-run.sh                     creates the prefix (or updates it) and waits until Wine
#                                        is done, so that no later run pays for it
#        wine-run.sh --test COMMAND [ARGS...]
#                                        runs COMMAND, one test (which runs its Windows programs
#                                        through this script), alone in the prefix: nothing that
#                                        an earlier test left runs on, one Wine server serves the
#                                        whole test, and every Windows process the test started
#                                        ends with it; exits with COMMAND's status, and when that
#                                        is not 0 prints what the Wine server reported
# With DIAGNOSTICAPP_WINE_HEAP_CHECKS=1 Wine checks the heap on every allocation and free and
# reports each fault it finds on standard error, in lines "warn:heap:..." or "err:heap:...".
set -uo pipefail
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver
prefix=${WINEPREFIX:-$HOME/.wine}

if [ "${DIAGNOSTICAPP_WINE_HEAP_CHECKS:-0}" = 1 ]; then
  export WINEDEBUG=-all,err+heap,warn+heap
else
  export WINEDEBUG=-all
fi
# A new prefix would otherwise try to install Wine's .NET and HTML engines, which nothing needs.
# A caller's own overrides (a test that runs a planted system program) come on top.
export WINEDLLOVERRIDES="mscoree=;mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

# No post-mortem debugger: Windows has no winedbg, and under it an unhandled exception sometimes
# ends the process with status 0 instead of the exception's code. A new prefix names winedbg as
# AeDebug's Debugger (with Auto=1), and Wine falls back to winedbg when that value is missing; an
# empty command cannot be started, so the exception ends the process with its own code. Wine
# still prints one line "wine: Unhandled ... starting debugger..." before it reads the value.
# The marker says that the prefix has the setting (an older prefix gets it on its next use), so
# that only the first run pays for a `reg` call. Wine writes the registry to disk when its server
# ends normally.
marker="$prefix/.diagnosticapp-no-debugger"
ensure_no_debugger() {
  [ -e "$marker" ] && return 0
  "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger \
    /t REG_SZ /d '' /f >/dev/null 2>&1 && touch "$marker"
}

# Ends the prefix's Wine server and with it every Windows process it serves.
end_server() {
  "$server" -k >/dev/null 2>&1
  "$server" -w >/dev/null 2>&1
}

if [ $# -eq 0 ]; then
  "$wine" wineboot --init >/dev/null 2>&1
  ensure_no_debugger
  exec "$server" -w
fi

if [ "$1" = --test ]; then
  shift
  # A Windows process can outlive its wine parent, and a test that CTest ended on its timeout
  # had no chance to clean up: whatever an earlier test left ends now.
  end_server
  ensure_no_debugger
  "$server" -w >/dev/null 2>&1
  # Wine's server quits 3 s after its last program; the test's next program would start a new
  # one in the middle of the test. This one stays a minute after its last program, so that a
  # server a killed test leaves behind ends by itself. The first program starts Wine's own
  # services; that is done here, before the test's programs run.
  # The server reports on its standard error what no program can: a process it ended for a
  # protocol error, which the program sees only as exit code 1 with nothing printed.
  server_log=$(mktemp)
  "$server" -p60 >/dev/null 2>"$server_log"
  "$wine" cmd /c exit 0 >/dev/null 2>&1
  "$@"
  status=$?
  end_server
  if [ "$status" -ne 0 ] && [ -s "$server_log" ]; then
    echo "the Wine server reported:"
    head -c 4000 "$server_log"
  fi
  rm -f "$server_log"
  exit "$status"
fi

ensure_no_debugger
exec "$wine" "$@"
