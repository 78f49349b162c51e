#!/usr/bin/env bash
# A process that crashes with log lines still queued: every line reaches the log file, whole and in
# order (g3log's own fatal message is not written, like every level above Info), standard error
# says that the fatal event was handled and the log flushed, as g3log says it, and the process ends
# with the exit status the crash has without logging, never 0.
# Usage: crash_test.sh CRASHING_WRITER COUNT G3LOG [RUNNER...]
#   G3LOG: stand-in, or installed (built against an installed g3log)
set -u
writer=$1
count=$2
g3log=$3
shift 3
runner=("$@")
source "$(dirname "$0")/tool_environment.sh"

# A crash that has not ended within this time hangs.
bound_seconds=120

# The exit status of one crash, or "hung"; HOW "wait" is ended by a SIGTERM from outside.
crash() {  # crash HOW [unlogged]: sets status
  crash_once "$@"
  # Wine's server kills a process by SIGKILL when it is still there a moment after its last
  # Windows thread has ended, which a loaded machine can cause: its Windows exit status is then
  # lost, and 137 is no status that the program can have. That crash is run once more.
  if [ $windows = 1 ] && [ "$status" = 137 ]; then
    echo "$1${2:+ $2}: ended by SIGKILL from Wine's server after it had ended; run again"
    [ -n "${2:-}" ] || fresh_logs
    crash_once "$@"
  fi
}

crash_once() {
  "${runner[@]}" "$writer" "$1" "$count" ${2:+"$2"} >"$scratch/out" 2>"$scratch/err" &
  local pid=$!
  if [ "$1" = wait ]; then
    for _ in $(seq 600); do grep -q queued "$scratch/out" && break; sleep 0.1; done
    kill -TERM "$pid"
  fi
  local tenths=0
  while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt $((bound_seconds * 10)) ]; do
    sleep 0.1
    tenths=$((tenths + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid"
    status=hung
    return
  fi
  wait "$pid"
  status=$?
}

expected=$(seq 0 $((count - 1)) | sed 's/^/line /')
line_format="$(line_start Warning)line [0-9]+\$"
ways=(abort segv ill fpe term raised)
[ $windows = 0 ] && ways+=(wait)  # Windows sends no signal from outside
for how in "${ways[@]}"; do
  echo "--- $how"
  fresh_logs
  crash "$how" unlogged
  unlogged=$status
  crash "$how"
  if [ "$status" = hung ] || [ "$unlogged" = hung ]; then
    fail "$how: a crash did not end within $bound_seconds s"
    continue
  fi
  [ "$status" -ne 0 ] && [ "$status" -ne 2 ] || fail "$how: the process did not crash (status $status)"
  # Upstream g3log on Windows handles a fault in its vectored exception handler, which it removes
  # twice: in the handler, and from its worker thread while the handler waits. Under Wine the
  # second removal frees the handler's entry while the exception dispatcher still uses it, and the
  # fault ends as an access violation (5) instead of its own code.
  fault_as_access_violation=0
  [ "$g3log" = installed ] && [ $windows = 1 ] && [[ $how =~ ^(ill|fpe)$ ]] &&
    fault_as_access_violation=1
  if [ "$status" -ne "$unlogged" ] &&
    ! { [ $fault_as_access_violation = 1 ] && [ "$status" -eq 5 ]; }; then
    fail "$how: exit status $status, $unlogged without logging"
  fi
  grep -qE '\*\*\*\*\* FATAL (SIGNAL|EXCEPTION) RECEIVED' "$scratch/err" ||
    fail "$how: standard error does not report the fatal event"
  grep -q 'Log content flushed successfully to sink' "$scratch/err" ||
    fail "$how: standard error does not say that the log was flushed"
  has_byte_order_mark "$log" || fail "$how: no byte-order mark"
  if [ "$(messages)" != "$expected" ]; then
    fail "$how: the log does not hold the $count lines, whole and in order"
    messages | head -n 3
    echo "... $(messages | wc -l) lines"
  fi
  torn=$(log_text | tr -d '\r' | grep -cvE "$line_format")
  [ "$torn" -eq 0 ] || fail "$how: $torn lines without the line format"
  echo "exit status $status (without logging: $unlogged)"
done

finish crash
