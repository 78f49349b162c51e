# Sourced by every test that runs the built tool or a program that logs as it does: the test's own
# scratch folder, which is also its working folder and that of every program it starts; where the
# tool keeps its data; the client's default install folders; the layout of a log line; and the
# helpers the tests share.
# Needs `runner`, an array: the Wine runner for the Windows build, empty for POSIX; run_tool needs
# `tool` and start_peers `peers`, given with absolute paths (CTest gives them so).
# With Wine the data folder is that of the prefix's user, which other tests share: an existing one
# is kept aside and put back at exit. Without, the tool reads XDG_DATA_HOME, pointed into the
# scratch folder, so that nothing outside it is read or written.
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
scratch=$(mktemp -d)
cwd="$scratch/cwd"
mkdir -p "$cwd"
if [ ${#runner[@]} -gt 0 ]; then
  windows=1
  wine_prefix=${WINEPREFIX:-$HOME/.wine}
  drive_c="$wine_prefix/drive_c"
  users="$drive_c/users/$(whoami)"
  users_win="C:\\users\\$(whoami)"
  logs_win="$users_win\\AppData\\Local\\TavrinDesk\\logs"
  data_root="$users/AppData/Local"
else
  windows=0
  drive_c="$cwd/C:"  # the default install folders are relative paths here
  export XDG_DATA_HOME="$scratch/data"
  data_root=$XDG_DATA_HOME
fi

# The default install folders that the tool lists, as it names them. Tests install the client into
# the first, seen from here as desk, which is removed at exit and so must not be someone else's.
# Under Wine a note in drive C: says that a test owns it until then: one that CTest ended on its
# timeout left both, and the next test clears them away.
desk_win='C:\Program Files (x86)\Tavrin Desk'
bridge_win='C:\Program Files (x86)\Tavrin Bridge'
desk="$drive_c/${desk_win#C:\\}"
desk=${desk//\\//}
desk_note="$drive_c/diagnosticapp-tests-own-the-client-folder"
if [ $windows = 1 ] && [ -e "$desk_note" ]; then
  rm -rf "$desk"
fi
if [ -e "$desk" ]; then
  echo "refusing to run: $desk already exists"
  rm -rf "$scratch"
  exit 1
fi
[ $windows = 1 ] && touch "$desk_note"
cd "$cwd" || exit 1

# set_local_app_data FOLDER: points the Wine prefix's local application data folder (where the
# Windows build finds its data folder) at FOLDER, a Windows path; "%USERPROFILE%\AppData\Local" is
# the prefix's own. A note in drive C: says that it points elsewhere, so that a test that CTest
# ended on its timeout leaves a sign, and the next test puts the prefix's own back.
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
local_app_data_note="$drive_c/diagnosticapp-tests-moved-local-app-data"
set_local_app_data() {
  [ "$1" = '%USERPROFILE%\AppData\Local' ] || touch "$local_app_data_note"
  LC_ALL=C.UTF-8 "${runner[@]}" reg add "$shell_folders" /v "Local AppData" /t REG_EXPAND_SZ \
    /d "$1" /f >/dev/null 2>&1 || echo "could not point the local application data folder at $1"
  [ "$1" = '%USERPROFILE%\AppData\Local' ] && rm -f "$local_app_data_note"
}
if [ $windows = 1 ] && [ -e "$local_app_data_note" ]; then
  set_local_app_data '%USERPROFILE%\AppData\Local'
fi

# use_data_root DATA: the tool's data folder is in DATA (sets data, logs and log).
use_data_root() {
  data_root=$1
  data="$data_root/TavrinDesk"
  logs="$data/logs"
  log="$logs/DiagnosticApp.log"
}
use_data_root "$data_root"
home_data=$data

saved=""
if [ -e "$home_data" ]; then
  saved="$scratch/saved-TavrinDesk"
  mv "$home_data" "$saved"
fi
cleanup_tool_environment() {
  rm -rf "$desk" "$home_data"
  [ $windows = 1 ] && rm -f "$desk_note"
  [ -n "$saved" ] && mv "$saved" "$home_data"
  rm -rf "$scratch"
}
trap cleanup_tool_environment EXIT  # a test that cleans up more sets its own trap and calls this

# fresh_logs: an empty log folder, nothing else in the data folder.
fresh_logs() {
  rm -rf "$data"
  mkdir -p "$logs"
}

# install_client [ENTRY...]: the client installed in its default folder; its DesktopSync folder
# holds TavrinSyncService.exe and the given entries.
install_client() {
  local entry
  mkdir -p "$desk/DesktopSync"
  for entry in TavrinSyncService.exe "$@"; do : >"$desk/DesktopSync/$entry"; done
}

# run_tool [ARG...]: runs the tool as a user would, its output kept in $scratch/stdout and
# $scratch/stderr; sets code and returns it. A test may put a program to run it under in
# tool_wrapper (POSIX only: valgrind, another user).
tool_wrapper=()
run_tool() {
  "${runner[@]}" "${tool_wrapper[@]}" "$tool" "$@" >"$scratch/stdout" 2>"$scratch/stderr"
  code=$?
  return "$code"
}

# wait_for_line FILE PATTERN: waits until a line of FILE, which a program started in the
# background writes, matches the extended regular expression PATTERN; returns 1 when none does
# within two minutes (a program under Wine can take many seconds to start on a loaded machine).
wait_for_line() {
  local _
  for _ in $(seq 1200); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# start_peers [reset]: starts the loopback peers ($peers), each of which answers one probe (with
# reset, the first resets the connection instead); sets port_a, port_b and peers_pid.
start_peers() {
  rm -f "$scratch/ports"
  "${runner[@]}" "$peers" "$@" >"$scratch/ports" 2>"$scratch/peers_stderr" &
  peers_pid=$!
  wait_for_line "$scratch/ports" '^[0-9]+ [0-9]+' ||
    fail "the loopback peers did not start: $(head -c 2000 "$scratch/peers_stderr")"
  read -r port_a port_b < <(tr -d '\r' <"$scratch/ports")
}

# The layout of a log line: "- ", the moment in UTC, " UTC (", the same moment in local time,
# ") [", the thread id, "]", the level, ": " and the message, the thread id and the level each
# right-aligned in eight columns.
# line_start [LEVEL] prints the start of a line up to its message as an extended regular
# expression, for LEVEL (Error, Warning, Info or Debug) or for any level; its first group is the
# thread id with its padding. It has no interval expression (mawk has none), so that grep -E,
# sed -E, awk and bash's =~ all take it.
line_start() {
  local d='[0-9]' t='[ 0-9]' moment level
  moment="$d$d$d$d-$d$d-$d$d $d$d:$d$d:$d$d\\.$d$d$d"
  if [ $# -gt 0 ]; then
    level=$(printf '%8s' "$1")
  else
    level=$(printf '%8s|' Error Warning Info Debug)
    level="(${level%|})"
  fi
  printf '%s' "^- $moment UTC \\($moment\\) \\[($t$t$t$t$t$t$t$t*$d)\\]$level: "
}

# A new log file starts with UTF-8's byte-order mark; has_byte_order_mark FILE says whether FILE
# does.
byte_order_mark=$'\xEF\xBB\xBF'
has_byte_order_mark() { [ "$(head -c 3 "$1")" = "$byte_order_mark" ]; }

# The log file (by default the tool's) without its byte-order mark.
log_text() { sed -e "1s/^$byte_order_mark//" "${1:-$log}"; }

# The message part of each line of the tool's log (a line without the layout is kept whole).
messages() { log_text | sed -E "s/$(line_start)//" | tr -d '\r'; }
