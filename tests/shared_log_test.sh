#!/usr/bin/env bash
# Two processes append to the same log file at the same time: every line stays whole and lands
# at the end of the file, none is lost, each writer's lines keep their order, and the byte-order
# mark is written once.
# Usage: shared_log_test.sh LOG_WRITER COUNT [RUNNER...]
set -u
writer=$1
count=$2
shift 2
runner=("$@")
source "$(dirname "$0")/tool_environment.sh"
fresh_logs

"${runner[@]}" "$writer" A "$count" &
a=$!
"${runner[@]}" "$writer" B "$count" &
b=$!
# Both have the file open and have written a line before either starts its run of lines.
for _ in $(seq 600); do
  [ "$(grep -c -E ': [AB] ready$' "$log" 2>/dev/null)" = 2 ] && break
  sleep 0.1
done
touch "$logs/go"
wait "$a"
code_a=$?
wait "$b"
code_b=$?

[ "$code_a" -eq 0 ] && [ "$code_b" -eq 0 ] || fail "writer exit codes $code_a and $code_b"
has_byte_order_mark "$log" || fail "no byte-order mark at the start"
[ "$(grep -c "$byte_order_mark" "$log")" = 1 ] || fail "more than one byte-order mark"
[ "$(tail -c 1 "$log" | od -An -tx1 | tr -d ' ')" = 0a ] || fail "the file does not end with a line"

# One awk pass: every line has the line format and a known message; each writer's numbers come
# in order, each once; count how often the writers took turns (shows that they overlapped).
line_format="$(line_start Warning)[AB] (ready|[0-9]+)\$"
result=$(log_text | LC_ALL=C awk -v count="$count" -v line_format="$line_format" '
  BEGIN { next_a = 0; next_b = 0 }
  {
    if ($0 !~ line_format) {
      print "torn line " NR ": " substr($0, 1, 200); bad++; next
    }
    tag = $(NF - 1); value = $NF
    if (value == "ready") { ready[tag]++; next }
    if (tag == "A") { if (value != next_a) { print "A out of order at line " NR; bad++ } next_a = value + 1 }
    else { if (value != next_b) { print "B out of order at line " NR; bad++ } next_b = value + 1 }
    if (previous != "" && previous != tag) turns++
    previous = tag
  }
  END {
    if (next_a != count || next_b != count) { print "lines: A " next_a ", B " next_b " of " count; bad++ }
    if (ready["A"] != 1 || ready["B"] != 1) { print "ready lines missing"; bad++ }
    print "lines " NR ", turns " turns + 0
    exit bad > 0
  }')
status=$?
echo "$result" | head -n 20
[ "$status" -eq 0 ] || fail "the log file's lines are not whole and complete"

finish "shared log"
