#!/usr/bin/env bash
# The log file of the built tool: opened at start-up in the per-user log folder, never created
# folders, a byte-order mark only in a new or empty file, nothing when the folder is missing,
# nothing through a link.
# Usage: log_file_test.sh TOOL [RUNNER...]
# With a runner (Wine) the log folder is the one of the Wine prefix's user; without, the tool
# reads XDG_DATA_HOME, which points into a scratch folder.
set -u
tool=$1
shift
runner=("$@")
source "$(dirname "$0")/tool_environment.sh"

printf '%s' "$byte_order_mark" >"$scratch/mark"

run() {  # run NAME EXPECTED_CODE ARGS...
  local name=$1 expected=$2
  shift 2
  run_tool "$@"
  [ "$code" -eq "$expected" ] || fail "$name: exit code $code, expected $expected"
  [ -s "$scratch/stderr" ] &&
    fail "$name: standard error not empty: $(head -c 300 "$scratch/stderr")"
}

expect_log() {  # expect_log NAME FILE_WITH_EXPECTED_CONTENT
  if [ ! -f "$log" ]; then
    fail "$1: no log file"
  elif ! cmp -s "$log" "$2"; then
    fail "$1: log file differs"
    od -c "$log" | head -10
  fi
}

# No data folder: nothing is created, nothing reported.
rm -rf "$data"
run "help, no data folder" 1 --help
[ -e "$data" ] && fail "help, no data folder: $data was created"

# The data folder without its logs folder.
mkdir -p "$data"
run "help, no logs folder" 1 --help
[ -e "$logs" ] && fail "help, no logs folder: $logs was created"

# A help run opens the file before reading the command line: a new file holds just the mark.
mkdir -p "$logs"
run "help, new file" 1 --help
expect_log "help, new file" "$scratch/mark"
run "help, second run" 1 --help
expect_log "help, second run (no second mark)" "$scratch/mark"

# A rejected command line still finds logging started.
rm -f "$log"
run "undeclared option" 255 --bogus
expect_log "undeclared option" "$scratch/mark"

# An existing empty file gets the mark; existing content stays untouched.
: >"$log"
run "help, empty file" 1 --help
expect_log "help, empty file" "$scratch/mark"
printf 'earlier run\n' >"$log"
cp "$log" "$scratch/earlier"
run "help, earlier content" 1 --help
expect_log "help, earlier content" "$scratch/earlier"

# A link in place of the log is not written through: the empty file it leads to gets no mark, and
# the run goes on without a log. A second name of another file (a hard link) on both builds; a
# symbolic link on POSIX only, as Wine shows a Unix one as the file it points to and follows it.
elsewhere="$data/elsewhere.txt"
links=(ln)
[ $windows = 1 ] || links+=("ln -s")
for link in "${links[@]}"; do
  : >"$elsewhere"
  rm -f "$log"
  $link "$elsewhere" "$log"
  run "help, $link in place of the log" 1 --help
  [ -s "$elsewhere" ] && fail "help, $link in place of the log: the file it leads to was written"
done
rm -f "$log" "$elsewhere"

# Two whole runs appended to one file: all lines of a run show the one thread that made them
# (the main thread), and on Windows, where that is the system's thread id, the runs differ.
thread_ids() { log_text | sed -E -n "s/$(line_start).*/\\1/p" | tr -d ' ' | uniq; }
rm -f "$log"
run "first whole run" 0
first=$(thread_ids)
run "second whole run" 0
ids=$(thread_ids)
[ -n "$first" ] || fail "first run: no line with a thread id"
[ "$(wc -l <<<"$first")" -eq 1 ] || fail "first run: more than one thread id: $first"
[ "$(head -n 1 <<<"$ids")" = "$first" ] || fail "second run changed the first run's lines"
[ "$(wc -l <<<"$ids")" -eq 2 ] || [ $windows = 0 ] ||
  fail "two runs, thread ids: $(tr '\n' ' ' <<<"$ids"), expected two different ones"
[ "$(wc -l <<<"$ids")" -le 2 ] || fail "two runs, more than two thread ids: $(tr '\n' ' ' <<<"$ids")"

finish "log file"
