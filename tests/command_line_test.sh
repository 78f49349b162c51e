#!/usr/bin/env bash
# The command line of the built tool: the help text and the exit codes.
# Usage: command_line_test.sh TOOL [RUNNER...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool=$1
shift
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check() {  # check NAME EXPECTED_CODE EXPECTED_STDOUT_FILE ARGS...
  local name=$1 code=$2 expected=$3
  shift 3
  "${RUNNER[@]}" "$tool" "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" -ne "$code" ]; then
    echo "FAIL $name: exit code $got, expected $code"
    failures=$((failures + 1))
  fi
  if ! cmp -s "$scratch/out" "$expected"; then
    echo "FAIL $name: standard output differs"
    od -c "$scratch/out" | head -20
    failures=$((failures + 1))
  fi
  if [ -s "$scratch/err" ]; then
    echo "FAIL $name: standard error not empty:"
    head -5 "$scratch/err"
    failures=$((failures + 1))
  fi
}
RUNNER=("$@")
: >"$scratch/empty"

check "help" 1 "$here/help.txt" --help
check "help with ports" 1 "$here/help.txt" --zmq_sub_port 1 --help --zmq_req_port 2
check "undeclared option" 255 "$scratch/empty" --verbose
check "non-integer port" 255 "$scratch/empty" --zmq_sub_port abc
check "port without value" 255 "$scratch/empty" --zmq_req_port
check "port given twice" 255 "$scratch/empty" --zmq_sub_port 1 --zmq_sub_port 2
check "help with undeclared option" 255 "$scratch/empty" --help --bogus

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "command line: all checks passed"
