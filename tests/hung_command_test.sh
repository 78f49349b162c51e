#!/usr/bin/env bash
# A network command that never returns (netstat given -a) is ended at the tool's bound, and one
# that floods its output (netstat given -r) at the output limit, its file holding 64 MiB: the
# run goes on with the next commands, logs each one stopped, keeps what they wrote, and ends with
# 0, within the bound and a margin.
# Usage: hung_command_test.sh TOOL PLANTED_NETSTAT BOUND_SECONDS [RUNNER...]
# Under Wine the planted program replaces the prefix's own system32\netstat.exe for the test (put
# back at exit), and Wine is told to run that file rather than its built-in netstat; on POSIX it
# is found first on PATH.
set -u
tool=$1
planted=$2
bound=$3
shift 3
runner=("$@")
source "$(dirname "$0")/tool_environment.sh"
margin=60

if [ $windows = 1 ]; then
  system_netstat="$drive_c/windows/system32/netstat.exe"
  kept="$system_netstat.diagnosticapp-kept"
  [ -e "$kept" ] && mv -f "$kept" "$system_netstat"  # left by a test ended on its timeout
  cp "$system_netstat" "$kept"
  cleanup() {
    mv -f "$kept" "$system_netstat"
    cleanup_tool_environment
  }
  trap cleanup EXIT
  cp "$planted" "$system_netstat"
  export WINEDLLOVERRIDES="netstat.exe=n"
  folder_text=$logs_win
else
  mkdir -p "$scratch/bin"
  cp "$planted" "$scratch/bin/netstat"
  export PATH="$scratch/bin:$PATH"
  folder_text=$logs
fi

fresh_logs
start=$(date +%s)
run_tool
took=$(($(date +%s) - start))
echo "the run took $took s with a bound of $bound s"
[ "$code" -eq 0 ] || fail "exit code $code; standard error: $(head -c 1000 "$scratch/stderr")"
[ "$took" -ge "$bound" ] || fail "the run ended after $took s, before the bound: netstat -a did not hang"
[ "$took" -le $((bound + margin)) ] || fail "the run took $took s, more than the bound and $margin s"

grep -q "PLANTED NETSTAT RAN" "$logs/netstat1.log" 2>/dev/null ||
  fail "netstat1.log does not show the planted netstat's run"
grep -q "PLANTED NETSTAT RAN" "$logs/netstat2.log" 2>/dev/null ||
  fail "netstat2.log lost what the stopped command wrote"
for n in 3 4; do
  [ -f "$logs/netstat$n.log" ] || fail "netstat$n.log missing: the command after the stopped one did not run"
done
size=$(stat -c %s "$logs/netstat1.log" 2>/dev/null)
[ "$size" = $((64 << 20)) ] || fail "netstat1.log holds $size bytes, not the 64 MiB of the output limit"
expected="runOfflineSyncProcessDiagnostics: command stopped as its output passed 64 MiB, its output up to there kept: netstat.exe -r > \"$folder_text\\netstat1.log\"
runOfflineSyncProcessDiagnostics: command stopped after $bound s, its output so far kept: netstat.exe -a -o > \"$folder_text\\netstat2.log\""
stopped=$(messages | grep -F "command stopped")
[ "$stopped" = "$expected" ] || fail "the log's line about the stopped command is"$'\n'"$stopped"$'\n'"expected"$'\n'"$expected"
finish "hung command"
