#!/usr/bin/env bash
# The command line of the built tool: the help text and the exit codes; a command line that is
# not accepted probes nothing and logs nothing.
# Usage: command_line_test.sh TOOL [RUNNER...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool=$1
shift
runner=("$@")
source "$here/tool_environment.sh"
fresh_logs
: >"$scratch/empty"

check() {  # check NAME EXPECTED_CODE EXPECTED_STDOUT_FILE ARGS...
  local name=$1 expected=$2 stdout=$3
  shift 3
  run_tool "$@"
  [ "$code" -eq "$expected" ] || fail "$name: exit code $code, expected $expected"
  if ! cmp -s "$scratch/stdout" "$stdout"; then
    fail "$name: standard output differs"
    od -c "$scratch/stdout" | head -20
  fi
  if [ -s "$scratch/stderr" ]; then
    fail "$name: standard error not empty:"
    head -5 "$scratch/stderr"
  fi
}

check "help" 1 "$here/help.txt" --help
check "help with ports" 1 "$here/help.txt" --zmq_sub_port 1 --help --zmq_req_port 2
check "undeclared option" 255 "$scratch/empty" --verbose
check "non-integer port" 255 "$scratch/empty" --zmq_sub_port abc
check "port without value" 255 "$scratch/empty" --zmq_req_port
check "port given twice" 255 "$scratch/empty" --zmq_sub_port 1 --zmq_sub_port 2
check "help with undeclared option" 255 "$scratch/empty" --help --bogus
check "port above 65535" 255 "$scratch/empty" --zmq_sub_port 70001
check "port 65536" 255 "$scratch/empty" --zmq_req_port 65536
check "negative port" 255 "$scratch/empty" --zmq_sub_port -1
check "valid port, then one out of range" 255 "$scratch/empty" --zmq_sub_port 1 --zmq_req_port=-2
# Not one of the runs above logged a line: no probe, no listing, no command.
[ -z "$(messages)" ] || fail "the log holds lines: $(messages | head -3)"

finish "command line"
