#!/usr/bin/env bash
# A process that crashes with log lines still queued: every line reaches the log file, whole and in
# order (g3log's own fatal message is not written, like every level above Info), and the process
# ends with the exit status the crash has without logging.
# Usage: crash_test.sh CRASHING_WRITER COUNT [RUNNER...]
set -u
writer=$1
count=$2
shift 2
runner=("$@")
source "$(dirname "$0")/tool_environment.sh"

# The exit status of one crash; HOW "wait" is ended by a SIGTERM from outside.
crash() {  # crash HOW [unlogged]: sets status
  if [ "$1" = wait ]; then
    "${runner[@]}" "$writer" "$1" "$count" ${2:+"$2"} >"$scratch/out" 2>"$scratch/err" &
    local pid=$!
    for _ in $(seq 600); do grep -q queued "$scratch/out" && break; sleep 0.1; done
    kill -TERM "$pid"
    wait "$pid"
  else
    "${runner[@]}" "$writer" "$1" "$count" ${2:+"$2"} >"$scratch/out" 2>"$scratch/err"
  fi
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
  [ "$status" -ne 0 ] && [ "$status" -ne 2 ] || fail "$how: the process did not crash (status $status)"
  [ "$status" -eq "$unlogged" ] || fail "$how: exit status $status, $unlogged without logging"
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
