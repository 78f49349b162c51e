#!/usr/bin/env bash
# Runs the built tool as a user would and checks what it leaves in the log folder.
# Usage: whole_run_test.sh TOOL LOOPBACK_PEERS PLANTED_NETSTAT [RUNNER...]
# With a runner (Wine) the Windows build runs in $WINEPREFIX; otherwise the POSIX build runs with
# its data folder under a temporary XDG_DATA_HOME.
set -u
tool=$1
peers=$2
planted=$3
shift 3
runner=("$@")

source "$(dirname "$0")/tool_environment.sh"

drive_link=""  # a drive letter mapped for one test, in the prefix's dosdevices
cleanup() {
  [ -n "$drive_link" ] && rm -f "$drive_link"
  [ $windows = 1 ] && set_local_app_data '%USERPROFILE%\AppData\Local'
  cleanup_tool_environment
}
trap cleanup EXIT

# Every physical line has the line format, except the empty line that follows a message ending
# in the system's CR LF (Windows error texts end so).
check_line_format() {
  local previous="" line pattern
  pattern=$(line_start)
  has_byte_order_mark "$log" || fail "log does not start with the byte-order mark"
  while IFS= read -r line; do
    if ! [[ $line =~ $pattern ]] && ! { [ -z "$line" ] && [[ $previous == *$'\r' ]]; }; then
      fail "line without the line format: $line"
      return
    fi
    previous=$line
  done < <(log_text)
}

size_lines() { messages | grep -F ' listing size:'; }

# expect_success: the run ended with exit code 0; otherwise what it printed shows why.
expect_success() {
  [ "$code" -eq 0 ] && return
  fail "exit code $code"
  echo "standard output:"; head -c 2000 "$scratch/stdout"
  echo "standard error:"; head -c 2000 "$scratch/stderr"
}

expect_equal() {  # expect_equal NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    fail "$1"
    echo "--- expected"; echo "$2"; echo "--- actual"; echo "$3"
  fi
}

# The four network-state files are in FOLDER, none written by a planted program. Of Wine's
# programs only netstat -a -o prints something (its table); the others leave their files empty.
check_network_files() {  # check_network_files FOLDER
  for n in 1 2 3 4; do
    [ -f "$1/netstat$n.log" ] || fail "netstat$n.log missing in $1"
  done
  if cat "$1"/netstat*.log 2>/dev/null | grep -q "PLANTED NETSTAT RAN"; then
    fail "a planted program ran"
  fi
  if [ $windows = 1 ] && ! grep -q "Active Connections" "$1/netstat2.log" 2>/dev/null; then
    fail "netstat2.log in $1 does not hold netstat's table"
  fi
}

# The separator the tool inserts between path pieces; the fixed folders bring their own "\".
sep=/
[ $windows = 1 ] && sep='\'

echo "--- nothing installed: every listing fails, the commands still run"
fresh_logs
run_tool
expect_success
check_line_format
expect_equal "size lines, nothing installed" \
  "runOfflineSyncProcessDiagnostics: DesktopSync listing size:0
runOfflineSyncProcessDiagnostics: $bridge_win\\DesktopSync listing size:0
runOfflineSyncProcessDiagnostics: $desk_win\\DesktopSync listing size:0" "$(size_lines)"
expect_equal "listing errors precede their size lines" \
  "OfflineSyncProcessDiagnostics::getFolderListing() Folder: DesktopSync Error: Error
runOfflineSyncProcessDiagnostics: DesktopSync listing size:0" \
  "$(messages | grep -v '^$' | head -n 2 | sed -E 's/(Error: Error) .*/\1/')"
check_network_files "$logs"

echo "--- installed under $desk_win: that DesktopSync folder is listed twice in a row"
install_client readme.txt
fresh_logs
run_tool
expect_success
check_line_format
messages | grep -qxF "OfflineSyncProcess::readExeParentDirectory path selected: $desk_win" ||
  fail "no selection line for $desk_win"
expect_equal "size lines, installed" \
  "runOfflineSyncProcessDiagnostics: $bridge_win\\DesktopSync listing size:0
runOfflineSyncProcessDiagnostics: $desk_win${sep}DesktopSync listing size:4
runOfflineSyncProcessDiagnostics: $desk_win\\DesktopSync listing size:4" "$(size_lines)"
listing=$(messages | grep -A4 -F "DesktopSync listing size:4" | grep -v -e 'listing size' -e '^--$')
expect_equal "entries, listed twice" \
  "$(printf 'runOfflineSyncProcessDiagnostics: %s\n' . .. TavrinSyncService.exe readme.txt . .. TavrinSyncService.exe readme.txt | sort)" \
  "$(sort <<<"$listing")"
rm -rf "$desk"

echo "--- both ports, req given first: the sub port is probed first"
fresh_logs
start_peers
run_tool --zmq_req_port "$port_b" --zmq_sub_port "$port_a"
wait "$peers_pid"
expect_success
expect_equal "probe order" \
  "rawTCPDiagnosticZMQCall Connected to 127.0.0.1:$port_a
rawTCPDiagnosticZMQCall Server resppeer A
rawTCPDiagnosticZMQCall Connected to 127.0.0.1:$port_b
rawTCPDiagnosticZMQCall Server resppeer B" \
  "$(messages | grep -e 'Connected to' -e 'Server resp')"

echo "--- the sub port's peer resets the connection: the req probe and the diagnostics still run"
fresh_logs
start_peers reset
run_tool --zmq_sub_port "$port_a" --zmq_req_port "$port_b"
wait "$peers_pid"
expect_success
if [ $windows = 1 ]; then
  reset_end="rawTCPDiagnosticZMQCall Server resp"  # Wine reports the reset as an orderly close
else
  reset_end="rawTCPDiagnosticZMQCall recv failed : 104"
fi
expect_equal "probe lines around a reset" \
  "rawTCPDiagnosticZMQCall Connected to 127.0.0.1:$port_a
rawTCPDiagnosticZMQCall Data Send
$reset_end
rawTCPDiagnosticZMQCall Connected to 127.0.0.1:$port_b
rawTCPDiagnosticZMQCall Data Send
rawTCPDiagnosticZMQCall Server resppeer B" \
  "$(messages | grep -e 'Connected to' -e 'Data Send' -e 'recv failed' -e 'Server resp')"
[ "$(size_lines | wc -l)" -eq 3 ] || fail "the diagnostics did not run after the reset"
check_network_files "$logs"

echo "--- log folder missing: exit 0 and nothing written anywhere"
rm -rf "$data"
before=$(find "$data_root" "$cwd" | sort)
run_tool
expect_success
expect_equal "files after a run without log folder" "$before" "$(find "$data_root" "$cwd" | sort)"

# Programs that print a marker, planted as netstat and netsh in FOLDER, where a command
# interpreter would find them before the system's (on POSIX, with the current folder on PATH).
plant_programs() {  # plant_programs FOLDER
  local name
  for name in netstat netsh; do
    if [ $windows = 1 ]; then
      cp "$planted" "$1/$name.exe"
    else
      printf '#!/bin/sh\necho PLANTED NETSTAT RAN\n' >"$1/$name"
      chmod +x "$1/$name"
    fi
  done
}

# Runs the tool in FOLDER beside the planted programs, then removes them.
run_tool_beside_planted() {  # run_tool_beside_planted FOLDER
  plant_programs "$1"
  (cd "$1" && PATH=".::$PATH" run_tool)
  code=$?
  expect_success
  rm -f "$1/netstat" "$1/netsh" "$1/netstat.exe" "$1/netsh.exe"
}

echo "--- programs planted as netstat and netsh in the current folder do not run"
fresh_logs
plant_programs "$cwd"
if [ $windows = 1 ]; then
  "${runner[@]}" ./netstat.exe | grep -q "PLANTED NETSTAT RAN" ||
    fail "the planted program does not print its marker"
else
  PATH=".::$PATH" netstat | grep -q "PLANTED NETSTAT RAN" ||
    fail "the planted program is not the one a shell finds"
fi
run_tool_beside_planted "$cwd"
check_network_files "$logs"

# A run whose data folder lies in DATA, started in FOLDER (else the usual one) beside planted
# programs: the log and the four network-state files land in that data folder.
run_with_data_root() {  # run_with_data_root DATA [FOLDER]
  use_data_root "$1"
  fresh_logs
  run_tool_beside_planted "${2:-$cwd}"
  [ -s "$log" ] || fail "no log in $logs"
  check_network_files "$logs"
}

if [ $windows = 1 ]; then
  # Each case points the prefix's local application data folder elsewhere, and back when done.
  echo "--- a log folder named with non-ASCII characters"
  set_local_app_data "$users_win"'\AppData\Lokál ü€'
  run_with_data_root "$users/AppData/Lokál ü€"
  rm -rf "$data_root"

  echo "--- a log folder named with %OS%: nothing expands it"
  set_local_app_data "$users_win"'\AppData\P%OS%Q'
  run_with_data_root "$users/AppData/P%OS%Q"
  rm -rf "$data_root"

  echo "--- a drive-rooted log folder, the tool started on another drive"
  for letter in d e f g h i j k l m n o p q r s t u v w x y; do
    link="$wine_prefix/dosdevices/$letter:"
    [ -e "$link" ] || [ -L "$link" ] || break
  done
  mkdir -p "$scratch/drive/cwd"
  ln -s "$scratch/drive" "$link" && drive_link=$link
  set_local_app_data '\relY'
  run_with_data_root "$scratch/drive/relY" "$scratch/drive/cwd"
  rm -f "$drive_link"
  drive_link=""

  set_local_app_data '%USERPROFILE%\AppData\Local'
  use_data_root "$users/AppData/Local"
else
  echo "--- a log folder named with non-ASCII characters"
  export XDG_DATA_HOME="$scratch/dätä ü€"
  run_with_data_root "$XDG_DATA_HOME"

  echo "--- a log folder named with shell syntax runs no command of its own"
  export XDG_DATA_HOME="$scratch/x \$(touch $scratch/pwned1) \`touch $scratch/pwned2\` \"q\" ; touch $scratch/pwned3 & y"
  run_with_data_root "$XDG_DATA_HOME"
  ls "$scratch"/pwned* >/dev/null 2>&1 && fail "a command inside the folder name ran"
fi

finish "whole run"
