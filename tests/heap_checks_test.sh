#!/usr/bin/env bash
# Under Wine's heap checks (which fill freed blocks and check every pointer given back), a process
# whose second thread logged and ended, and whole runs of the built tool, touch no freed memory and
# free nothing twice: no heap warning or error from Wine, exit status 0, the lines in the log.
# Usage: heap_checks_test.sh SECOND_THREAD_LOGGER TOOL RUNNER...   (the Windows build only)
set -u
logger=$1
diagnostic_app=$2
shift 2
runner=("$@")
source "$(dirname "$0")/tool_environment.sh"
export DIAGNOSTICAPP_WINE_HEAP_CHECKS=1

# Wine writes what its heap checks find to standard error; any line that names the heap counts.
heap_lines() { cat "$scratch/stdout" "$scratch/stderr" | tr -d '\r' | grep -i heap; }

check_run() {  # check_run NAME: exit status 0 and nothing about the heap
  [ "$code" -eq 0 ] || fail "$1: exit status $code"
  if heap_lines >/dev/null; then
    fail "$1: Wine's heap checks report:"
    heap_lines | head -n 20
  elif [ "$code" -ne 0 ]; then
    head -c 2000 "$scratch/stderr"
  fi
}

echo "--- the checks are on: a pointer that the heap never handed out is reported when freed"
tool=$logger
fresh_logs
run_tool stray_free
heap_lines >/dev/null || fail "a stray free went unreported: the heap checks are off"

echo "--- a second thread logs and ends"
fresh_logs
run_tool
check_run "second thread"
if [ "$(messages)" != $'main thread\nsecond thread' ]; then
  fail "second thread: the log does not hold its two lines"
  messages | head -n 10
fi

tool=$diagnostic_app
for options in "" "--zmq_sub_port 1"; do
  echo "--- the tool, options: ${options:-none}"
  fresh_logs
  # shellcheck disable=SC2086 # the options are words
  run_tool $options
  check_run "tool, options: ${options:-none}"
  messages | grep -qF "listing size:" ||
    fail "tool, options: ${options:-none}: the run did not list the install folders"
done

finish "heap checks"
