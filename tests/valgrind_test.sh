#!/usr/bin/env bash
# A whole run of the built tool under valgrind's memcheck, with both ports probed (each answered
# by a loopback peer) and an installed client to list: no memory error and no leak. Blocks that
# stay reachable until the process ends (the standard library's and the C runtime's own) are
# allowed; a block lost for good is not.
# Usage: valgrind_test.sh TOOL LOOPBACK_PEERS
set -u
tool=$1
peers=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data"
logs="$XDG_DATA_HOME/TavrinDesk/logs"
cwd="$scratch/cwd"
mkdir -p "$logs" "$cwd/C:/Program Files (x86)/Tavrin Desk/DesktopSync"
: >"$cwd/C:/Program Files (x86)/Tavrin Desk/DesktopSync/TavrinSyncService.exe"

"$peers" >"$scratch/ports" &
peers_pid=$!
for _ in $(seq 100); do [ -s "$scratch/ports" ] && break; sleep 0.1; done
read -r port_a port_b <"$scratch/ports"

(cd "$cwd" && valgrind --error-exitcode=1 --leak-check=full --show-leak-kinds=all \
  --errors-for-leak-kinds=definite,indirect --log-file="$scratch/memcheck" \
  "$tool" --zmq_sub_port "$port_a" --zmq_req_port "$port_b" >/dev/null)
code=$?
wait "$peers_pid"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
[ "$code" -eq 0 ] || fail "exit code $code under valgrind"
for reply in "peer A" "peer B"; do
  grep -q "Server resp$reply\$" "$logs/DiagnosticApp.log" || fail "no reply from $reply in the log"
done
grep -q "listing size:" "$logs/DiagnosticApp.log" || fail "the diagnostics run left no line"
grep -E "ERROR SUMMARY|in use at exit|All heap blocks|definitely lost|indirectly lost|possibly lost|still reachable" "$scratch/memcheck" |
  sed 's/^==[0-9]*== *//'
if [ "$failures" -ne 0 ]; then
  cat "$scratch/memcheck"
  echo "$failures check(s) failed"
  exit 1
fi
echo "valgrind: all checks passed"
