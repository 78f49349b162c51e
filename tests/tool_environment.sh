# Sourced by the tests of the built tool: where the tool under test keeps its data, and small
# helpers. Needs `runner`, an array: the Wine runner for the Windows build, empty for POSIX.
# With Wine the data folder is that of the prefix's user, which other tests share: an existing one
# is kept aside and put back by cleanup_tool_environment. Without, the tool reads XDG_DATA_HOME,
# pointed into a scratch folder.
scratch=$(mktemp -d)
cwd="$scratch/cwd"
mkdir -p "$cwd"
if [ ${#runner[@]} -gt 0 ]; then
  windows=1
  drive_c="${WINEPREFIX:-$HOME/.wine}/drive_c"
  data_root="$drive_c/users/$(whoami)/AppData/Local"
else
  windows=0
  export XDG_DATA_HOME="$scratch/data"
  data_root=$XDG_DATA_HOME
  drive_c="$cwd/C:"  # the default install folders are relative paths here
fi
data="$data_root/TavrinDesk"
logs="$data/logs"
log="$logs/DiagnosticApp.log"

saved=""
if [ -e "$data" ]; then
  saved="$scratch/saved-TavrinDesk"
  mv "$data" "$saved"
fi
cleanup_tool_environment() {
  rm -rf "$data"
  [ -n "$saved" ] && mv "$saved" "$data"
  rm -rf "$scratch"
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The message part of each line of the log in $logs (the line format is checked separately).
messages() {
  sed -e '1s/^\xEF\xBB\xBF//' "$logs/DiagnosticApp.log" |
    sed -E 's/^- .{23} UTC \(.{23}\) \[ *[0-9]+\] *(Error|Warning|Info|Debug): //' | tr -d '\r'
}
