#!/usr/bin/env bash
# A whole run of the built tool under valgrind's memcheck, with both ports probed (each answered
# by a loopback peer) and an installed client to list: no memory error and no leak. Blocks that
# stay reachable until the process ends (the standard library's and the C runtime's own) are
# allowed; a block lost for good is not.
# Usage: valgrind_test.sh TOOL LOOPBACK_PEERS
set -u
tool=$1
peers=$2
runner=()
source "$(dirname "$0")/tool_environment.sh"

fresh_logs
install_client
start_peers
tool_wrapper=(valgrind --error-exitcode=1 --leak-check=full --show-leak-kinds=all
  --errors-for-leak-kinds=definite,indirect --log-file="$scratch/memcheck")
run_tool --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
wait "$peers_pid"

[ "$code" -eq 0 ] || fail "exit code $code under valgrind"
grep -q "ERROR SUMMARY" "$scratch/memcheck" 2>/dev/null || fail "valgrind did not run the tool"
for reply in "peer A" "peer B"; do
  messages | grep -qxF "rawTCPDiagnosticZMQCall Server resp$reply" ||
    fail "no reply from $reply in the log"
done
messages | grep -qF "listing size:" || fail "the diagnostics run left no line"
grep -E "ERROR SUMMARY|in use at exit|All heap blocks|definitely lost|indirectly lost|possibly lost|still reachable" "$scratch/memcheck" |
  sed 's/^==[0-9]*== *//'
[ "$failures" -eq 0 ] || cat "$scratch/memcheck"
finish valgrind
