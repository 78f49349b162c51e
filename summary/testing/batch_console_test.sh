#!/usr/bin/env bash
# The reader's --batch in a console (a pseudo-terminal; under Wine, the console Wine makes of
# it): the progress line on standard error, and the table fitted to the console's width; none of
# that when redirected.
# Usage: batch_console_test.sh READER FOLDERS [RUNNER...]
# FOLDERS is the recorded folders (folders/ beside this script); RUNNER runs a Windows program.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/checks.sh"
reader=$1
folders=$2
shift 2
runner=("$@")
export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

inbox="$scratch/inbox"
mkdir -p "$inbox"
cp -r "$folders/greeting" "$inbox/T-1 greeting"
cp -r "$folders/refused" "$inbox/T-2 refused"
cp -r "$folders/no-client" "$inbox/T-3 no-client"
printf 'the customer wrote\r\n' >"$inbox/T-4 note.txt"
given=$inbox
[ ${#runner[@]} -gt 0 ] && given="Z:${inbox//\//\\}"

command_of() {
  printf 'stty cols 70; '
  printf '%q ' "$@"
}
# What the terminal shows at the end of each line: the text after its last carriage return,
# without escape sequences (a cursor move is a blank).
shown_lines() {
  sed 's/\r*$//; s/.*\r//; s/\x1b\[[0-9]*C/ /g; s/\x1b\[[0-9;?]*[A-Za-z]//g' "$1"
}

# Standard error on the terminal, the table into a file: the progress there, the file as for
# any file (120 columns).
timeout 120 script -qefc "$(command_of "${runner[@]}" "$reader" --batch "$given")>$(printf %q "$scratch/table.out")" \
  /dev/null </dev/null >"$scratch/progress.tty" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "progress: exit code $code, expected 0"
grep -q '4 of 4 tickets' "$scratch/progress.tty" ||
  fail "progress: no progress line: $(head -c 300 "$scratch/progress.tty")"
grep -q 'of 4 tickets' "$scratch/table.out" && fail "progress: in the redirected table"
[ "$(grep -c '^T-[1-4] ' "$scratch/table.out")" -eq 4 ] ||
  fail "progress: the table's rows: $(head -c 600 "$scratch/table.out")"
grep -q '^TICKET .* HEADLINE$' "$scratch/table.out" || fail "redirected: no headline column"

# Both on a terminal of 70 columns: no line wider than 69 (one more would wrap).
timeout 120 script -qefc "$(command_of "${runner[@]}" "$reader" --batch "$given")" /dev/null \
  </dev/null >"$scratch/table.tty" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "console table: exit code $code, expected 0"
shown_lines "$scratch/table.tty" >"$scratch/table.shown"
[ "$(grep -c '^T-[1-4] ' "$scratch/table.shown")" -eq 4 ] ||
  fail "console table: the rows: $(head -c 600 "$scratch/table.shown")"
wide=$(awk '/^(TICKET|T-[1-4]) / && length($0) > 69' "$scratch/table.shown")
[ -z "$wide" ] || fail "console table: wider than the console: $wide"
grep -q '^TICKET .*FINDINGS *$' "$scratch/table.shown" ||
  fail "console table: no header: $(head -c 300 "$scratch/table.shown")"

# Both redirected: no progress at all.
"${runner[@]}" "$reader" --batch "$given" >"$scratch/plain.out" 2>"$scratch/plain.err" </dev/null
code=$?
[ "$code" -eq 0 ] || fail "redirected: exit code $code, expected 0"
[ -s "$scratch/plain.err" ] && fail "redirected: standard error: $(head -c 300 "$scratch/plain.err")"
cmp -s "$scratch/plain.out" "$scratch/table.out" || fail "redirected: not the table written to a file"

finish "reader's batch in a console"
