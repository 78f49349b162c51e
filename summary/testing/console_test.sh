#!/usr/bin/env bash
# The reader's own process: a folder whose path is not ASCII, given on its command line; what it
# writes to a pipe or a file, UTF-8 bytes, also when long; and on Windows (under Wine) what it
# writes to a console, characters, and its wait for a key when the console is its own.
# Usage: console_test.sh READER FOLDERS [RUNNER...]
# FOLDERS is the recorded folders (folders/ beside this script); RUNNER runs a Windows program.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../tests/checks.sh"
reader=$1
folders=$2
shift 2
runner=("$@")
# Wine hands a program its command line decoded in the locale's character set.
export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
deep="$scratch/Zoë Müller/日本語/😀"
entry='Zoë Müller 日本語 😀'

# The path as the reader is given it: a Windows path on drive Z:, the root under Wine.
as_given() {
  if [ ${#runner[@]} -gt 0 ]; then
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
  else
    printf '%s' "$1"
  fi
}

# make_folder FOLDER COUNT: a returned folder whose client folder lists COUNT entries named
# "$entry NNNN.txt", from a recorded one.
make_folder() {
  local recorded="$folders/client-desk" prefix
  mkdir -p "$1"
  cp "$recorded"/netstat*.log "$1/"
  prefix=$(sed -n '9s/: \.\r\{0,1\}$/: /p' "$recorded/DiagnosticApp.log")
  {
    head -n 7 "$recorded/DiagnosticApp.log"
    printf '%sC:\\Program Files\\Tavrin Desk\\DesktopSync listing size:%d\n' "$prefix" $(($2 + 2))
    printf '%s.\n%s..\n' "$prefix" "$prefix"
    for ((i = 1; i <= $2; i++)); do printf '%s%s %04d.txt\n' "$prefix" "$entry" "$i"; done
  } >"$1/DiagnosticApp.log"
}

# run NAME ARGS...: runs the reader with its output in files; sets code.
run() {
  local name=$1
  shift
  "${runner[@]}" "$reader" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err" </dev/null
  code=$?
}

# A recorded folder copied below names in three scripts and an emoji: read through that path.
mkdir -p "$deep"
cp -r "$folders/greeting" "$deep/logs"
read -ra greeting_args <"$folders/greeting.args"
# Read at the time the recorded summaries were, so that the run's age is theirs.
run greeting "${greeting_args[@]}" --reading-time "2027-01-05 00:00" "$(as_given "$deep/logs")"
[ "$code" -eq 0 ] ||
  fail "non-ASCII folder: exit code $code, expected 0: $(head -c 300 "$scratch/greeting.err")"
cmp -s "$scratch/greeting.out" "$folders/greeting.txt" || fail "non-ASCII folder: output differs"

# Its name comes back in a message on standard error, as UTF-8.
missing=$(as_given "$deep/missing")
run missing "$missing"
[ "$code" -eq 1 ] || fail "missing folder: exit code $code, expected 1"
expected="DiagnosticSummary: cannot read the folder $missing: "
[[ "$(cat "$scratch/missing.err")" == "$expected"* ]] ||
  fail "missing folder: standard error is: $(head -c 300 "$scratch/missing.err")"

# A report far longer than one write, with characters of 2 to 4 bytes throughout.
make_folder "$deep/long" 8000
run long --json "$(as_given "$deep/long")"
[ "$code" -eq 0 ] || fail "long report: exit code $code, expected 0"
count=$(grep -o "\"$entry [0-9]*\.txt\"" "$scratch/long.out" | sort -u | wc -l)
[ "$count" -eq 8000 ] || fail "long report: $count of 8000 entries intact"
iconv -f UTF-8 -t UTF-8 "$scratch/long.out" >/dev/null 2>&1 || fail "long report: not UTF-8"
[ "$(stat -c %s "$scratch/long.out")" -gt $((256 * 1024)) ] || fail "long report: too short"

# A report that cannot be written, to a full disk or a pipe whose reader has gone: exit 1 and a
# line on standard error (a reader that ends at once, so that the long report meets a closed pipe).
expected_write="DiagnosticSummary: the report could not be written whole"
"${runner[@]}" "$reader" --json "$(as_given "$deep/long")" >/dev/full 2>"$scratch/full.err" </dev/null
code=$?
[ "$code" -eq 1 ] || fail "full disk: exit code $code, expected 1"
grep -qF "$expected_write" "$scratch/full.err" ||
  fail "full disk: standard error is: $(head -c 300 "$scratch/full.err")"
{ "${runner[@]}" "$reader" --json "$(as_given "$deep/long")" 2>"$scratch/pipe.err" </dev/null
  echo $? >"$scratch/pipe.code"; } | true
code=$(cat "$scratch/pipe.code")
[ "$code" -eq 1 ] || fail "closed pipe: exit code $code, expected 1"
grep -qF "$expected_write" "$scratch/pipe.err" ||
  fail "closed pipe: standard error is: $(head -c 300 "$scratch/pipe.err")"

# What a terminal showed, its escape sequences dropped (a cursor move is a blank); under a
# pseudo-terminal, Wine makes a console for the programs it starts, and reports itself as the
# console's only process: as Windows does for a program started from Explorer.
console_text() {
  sed 's/\x1b\[[0-9]*C/ /g; s/\x1b\[[0-9;?]*[A-Za-z]//g' "$1" | tr -d '\r'
}
command_of() {
  printf '%q ' "$@"
}
words_of() { tr '\n' ' ' | tr -s ' '; }

# In a console 80 columns wide the report is wrapped at blanks: no line is wider, the words are
# those of the report written to a file (nothing cut inside a word, a command or a path), and the
# reply's command stands whole on one line. A file gets the report unwrapped.
read -ra refused_args <"$folders/refused.args"
refused_args+=(--reading-time "2027-01-05 00:00")
wrapped_folder=$(as_given "$folders/refused")
run unwrapped "${refused_args[@]}" "$wrapped_folder"
awk 'length($0) > 80 { wide = 1 } END { exit !wide }' "$scratch/unwrapped.out" ||
  fail "to a file: the report is wrapped"
start=()
[ ${#runner[@]} -gt 0 ] && start=(cmd /c)
timeout 120 script -qefc "stty cols 80; $(command_of "${runner[@]}" "${start[@]}" "$reader" \
  "${refused_args[@]}" "$wrapped_folder")" /dev/null </dev/null >"$scratch/wrapped.tty" 2>&1
console_text "$scratch/wrapped.tty" >"$scratch/wrapped.txt"
wide=$(awk 'length($0) > 80' "$scratch/wrapped.txt" | head -n 1)
[ -z "$wide" ] || fail "console of 80 columns: a line is wider: $wide"
[ "$(words_of <"$scratch/wrapped.txt")" = "$(words_of <"$scratch/unwrapped.out")" ] ||
  fail "console of 80 columns: the words differ from the file's:" \
    "$(diff <(tr -s ' \n' '\n\n' <"$scratch/wrapped.txt") <(tr -s ' \n' '\n\n' <"$scratch/unwrapped.out") | head -n 6)"
grep -qF -- "DiagnosticApp.exe --zmq_sub_port 49604 --zmq_req_port 49605" "$scratch/wrapped.txt" ||
  fail "console of 80 columns: the reply's command is broken: $(head -c 600 "$scratch/wrapped.txt")"

if [ ${#runner[@]} -eq 0 ]; then
  finish "reader's console"
fi


keys="$scratch/keys"
mkfifo "$keys"

# own_console NAME ARGS...: the reader alone in its console; it must ask for a key and wait for
# it. Keys are sent until it ends, so that one sent before it listens is not missed.
own_console() {
  local name=$1 pid waited=0
  shift
  script -qefc "stty cols 250; $(command_of "${runner[@]}" "$reader" "$@")" /dev/null <"$keys" \
    >"$scratch/$name.tty" 2>&1 &
  pid=$!
  exec 3>"$keys"
  until console_text "$scratch/$name.tty" | grep -q 'Press any key to close this window\.'; do
    sleep 1
    waited=$((waited + 1))
    if [ $waited -gt 60 ] || ! kill -0 $pid 2>/dev/null; then
      fail "$name: no request for a key: $(console_text "$scratch/$name.tty" | head -c 300)"
      break
    fi
  done
  sleep 2
  kill -0 $pid 2>/dev/null || fail "$name: ended without a key"
  local sent=0
  while kill -0 $pid 2>/dev/null && [ $sent -lt 30 ]; do
    printf x >&3
    sleep 1
    sent=$((sent + 1))
  done
  exec 3>&-
  kill -0 $pid 2>/dev/null && { fail "$name: still waiting after keys"; kill $pid; }
  wait $pid
  code=$?
}

# Wine's terminal console shows a character beyond U+FFFF (the emoji) as two U+FFFD, a console
# window of Windows does not: the checks stop before it.
shown="DiagnosticSummary: cannot read the folder $(as_given "$scratch/Zoë Müller/日本語")"

own_console console-error "$missing"
[ "$code" -eq 1 ] || fail "console, error: exit code $code, expected 1"
console_text "$scratch/console-error.tty" | grep -qF "$shown" ||
  fail "console, error: not shown as characters:" \
    "$(console_text "$scratch/console-error.tty" | head -c 300)"

make_folder "$deep/short" 3
own_console console-report "$(as_given "$deep/short")"
[ "$code" -eq 0 ] || fail "console, report: exit code $code, expected 0"
[ "$(console_text "$scratch/console-report.tty" | grep -cF "Zoë Müller 日本語 ")" -eq 3 ] ||
  fail "console, report: entries not shown as characters:" \
    "$(console_text "$scratch/console-report.tty" | head -c 600)"

# Started from a Command Prompt, or with its output redirected: no wait. Without a key these
# end by themselves.
timeout 60 script -qefc "stty cols 250; $(command_of "${runner[@]}" cmd /c "$reader" "$missing")" /dev/null \
  </dev/null >"$scratch/cmd.tty" 2>&1
code=$?
[ "$code" -eq 1 ] || fail "from a Command Prompt: exit code $code, expected 1"
console_text "$scratch/cmd.tty" | grep -qF "$shown" ||
  fail "from a Command Prompt: no message: $(console_text "$scratch/cmd.tty" | head -c 300)"
console_text "$scratch/cmd.tty" | grep -q 'Press any key' &&
  fail "from a Command Prompt: asked for a key"
redirected="stty cols 250; $(command_of "${runner[@]}" "$reader" "$(as_given "$deep/short")")"
redirected+=">$(printf %q "$scratch/redirected.out")"
timeout 60 script -qefc "$redirected" /dev/null </dev/null >"$scratch/redirected.tty" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "redirected: exit code $code, expected 0"
[ "$(grep -cF "Zoë Müller 日本語 😀 " "$scratch/redirected.out")" -eq 3 ] ||
  fail "redirected: not UTF-8 as given: $(head -c 600 "$scratch/redirected.out")"
grep -q 'Press any key' "$scratch/redirected.out" "$scratch/redirected.tty" &&
  fail "redirected: asked for a key"

finish "reader's console"
