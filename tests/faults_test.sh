#!/usr/bin/env bash
# Faults around the built tool's log file and the folders it lists. Whatever it meets, the tool
# exits 0, runs to its end (its network-state files appear), and loses only the log lines it
# could not write.
# Usage: faults_test.sh TOOL FILE_HOLDER [RUNNER...]
# FILE_HOLDER is the Windows helper that holds a file open without sharing ("-" on POSIX). With a
# runner (Wine) the Windows build runs in $WINEPREFIX; otherwise the POSIX build runs with its data
# folder under a temporary XDG_DATA_HOME.
set -u
tool=$1
holder=$2
shift 2
runner=("$@")

source "$(dirname "$0")/tool_environment.sh"

unfreeze() { [ -e "$log" ] && chattr -i "$log" 2>/dev/null; }
trap 'unfreeze; cleanup_tool_environment' EXIT

# Runs the tool; its standard error is shown only after a bad exit. Sets code.
run() {
  run_tool "$@"
  [ "$code" -eq 0 ] || head -c 2000 "$scratch/stderr"
}

expect_ran_to_end() {  # expect_ran_to_end NAME: exit code 0 and the network-state files written
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  for n in 1 2 3 4; do
    [ -f "$logs/netstat$n.log" ] || fail "$1: netstat$n.log missing, the run did not reach its end"
  done
}

echo "--- the log file is read-only: no line, nothing else changed"
fresh_logs
printf 'earlier run\n' >"$log"
cp "$log" "$scratch/earlier"
chmod a-w "$log"
frozen=1
if [ "$(id -u)" = 0 ] && ! chattr +i "$log" 2>/dev/null; then
  frozen=0  # root writes through the permission bits, and this file system has no immutable flag
  echo "skipped: no way to make a file read-only for root here"
fi
if [ $frozen = 1 ]; then
  run
  expect_ran_to_end "read-only log file"
  cmp -s "$log" "$scratch/earlier" || fail "read-only log file: its content changed"
fi
unfreeze

echo "--- the log folder's place is taken by a file: nothing written"
rm -rf "$data"
mkdir -p "$data"
printf 'not a folder\n' >"$logs"
run
[ "$code" -eq 0 ] || fail "logs is a file: exit code $code"
[ "$(cat "$logs")" = "not a folder" ] || fail "logs is a file: its content changed"
[ "$(ls -A "$data")" = logs ] || fail "logs is a file: something else appeared in $data"

if [ $windows = 1 ]; then
  echo "--- another program holds the log file open without sharing: no line"
  fresh_logs
  printf 'earlier run\n' >"$log"
  cp "$log" "$scratch/earlier"
  "${runner[@]}" "$holder" "$logs_win\\DiagnosticApp.log" "$logs_win\\release" >"$scratch/held" &
  holder_pid=$!
  wait_for_line "$scratch/held" held || fail "the holder did not get the file: $(cat "$scratch/held")"
  run
  touch "$logs/release"
  wait "$holder_pid"
  rm -f "$logs/release"
  expect_ran_to_end "log file held"
  cmp -s "$log" "$scratch/earlier" || fail "log file held: its content changed"
fi

if [ $windows = 1 ]; then
  echo "--- another program keeps the log file locked: the run waits for the lock once at most"
  # Over a hundred lines: a wait (half a second) per line would cost the run more than a minute.
  # The bound is half of that, far beyond what a loaded machine adds to one run.
  install_client $(seq -f 'entry%g' 60)
  timed_run() {  # timed_run: runs the tool, sets code and ms, how long it took
    local start
    start=$(date +%s%N)
    run
    ms=$((($(date +%s%N) - start) / 1000000))
  }
  fresh_logs
  timed_run
  free_ms=$ms
  expect_ran_to_end "reference run"
  lines=$(messages | wc -l)
  bound_ms=$((lines * 500 / 2))
  fresh_logs
  printf 'earlier run\n' >"$log"
  "${runner[@]}" "$holder" "$logs_win\\DiagnosticApp.log" "$logs_win\\release" lock >"$scratch/held" &
  holder_pid=$!
  wait_for_line "$scratch/held" held || fail "the holder did not lock the file: $(cat "$scratch/held")"
  timed_run
  locked_ms=$ms
  touch "$logs/release"
  wait "$holder_pid"
  rm -f "$logs/release"
  expect_ran_to_end "log file locked"
  echo "$lines lines; run with the file free: $free_ms ms, locked: $locked_ms ms"
  [ "$lines" -ge 100 ] || fail "the reference run logged only $lines lines"
  [ $((locked_ms - free_ms)) -lt "$bound_ms" ] ||
    fail "log file locked: the run took $locked_ms ms, $free_ms ms without the lock"
  rm -rf "$desk"
fi

echo "--- every write to the log file fails (a full device)"
fresh_logs
ln -s /dev/full "$log"
run
expect_ran_to_end "full device"
[ "$(readlink "$log")" = /dev/full ] || fail "full device: the log file was replaced"

if [ $windows = 0 ]; then
  # Not under Wine: a Wine server started under the limit would cut the prefix's own files short.
  echo "--- writes start failing part way: the lines before stay whole, in order"
  install_client $(seq -f 'entry%g' 150)
  fresh_logs
  run
  [ "$code" -eq 0 ] || fail "reference run: exit code $code"
  messages >"$scratch/all"
  [ "$(wc -c <"$log")" -gt 8192 ] || fail "the reference log is too short to be cut"
  fresh_logs
  # The file may grow to 8 KiB and no further. Past the limit a write fails (the signal that would
  # end the process there is ignored: it stands in for a full disk, which sends none).
  (
    trap '' XFSZ
    ulimit -f 8
    run
    exit "$code"
  )
  code=$?
  expect_ran_to_end "file size limit"
  size=$(wc -c <"$log")
  [ "$size" -eq 8192 ] || fail "file size limit: the log has $size bytes, not 8192"
  whole=$(messages | head -n "$(tr -cd '\n' <"$log" | wc -c)")
  [ -n "$whole" ] || fail "file size limit: no whole line"
  [ "$whole" = "$(head -n "$(wc -l <<<"$whole")" "$scratch/all")" ] ||
    fail "file size limit: the whole lines are not the run's first lines"
  tail -n 1 "$log" | grep -q '^- [0-9]' || fail "file size limit: the cut line is not a line's start"
  rm -rf "$desk"
fi

echo "--- a folder to list is a file: its error line, then the run goes on"
fresh_logs
mkdir -p "$desk"
: >"$desk/DesktopSync"
run
expect_ran_to_end "DesktopSync is a file"
messages | grep -qF "OfflineSyncProcessDiagnostics::getFolderListing() Folder: $desk_win\\DesktopSync Error: Error " ||
  fail "DesktopSync is a file: no error line"
messages | grep -qxF "runOfflineSyncProcessDiagnostics: $desk_win\\DesktopSync listing size:0" ||
  fail "DesktopSync is a file: no size line"
rm -rf "$desk"

# Permissions stop no reads for root, and Wine runs with the caller's rights: the POSIX build runs
# as an unprivileged user for this one.
if [ $windows = 0 ]; then
  echo "--- a folder to list cannot be read: its error line, then the run goes on"
  as_user=()
  if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    "${as_user[@]}" true 2>/dev/null || as_user=()
  fi
  if [ "$(id -u)" = 0 ] && [ ${#as_user[@]} -eq 0 ]; then
    echo "skipped: cannot run as an unprivileged user here"
  else
    fresh_logs
    install_client entry1
    chmod 000 "$desk/DesktopSync"
    chmod 755 "$scratch" "$cwd"
    [ "$(id -u)" = 0 ] && chown -R nobody:nogroup "$data_root"
    tool_wrapper=("${as_user[@]}")
    run
    tool_wrapper=()
    expect_ran_to_end "unreadable folder"
    messages | grep -qF "OfflineSyncProcessDiagnostics::getFolderListing() Folder: $desk_win\\DesktopSync Error: Error 13: " ||
      fail "unreadable folder: no error line with code 13"
    messages | grep -qxF "runOfflineSyncProcessDiagnostics: $desk_win\\DesktopSync listing size:0" ||
      fail "unreadable folder: no size line"
    chmod 755 "$desk/DesktopSync"
    rm -rf "$desk"
  fi
fi

finish faults
