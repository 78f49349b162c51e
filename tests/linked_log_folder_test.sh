#!/usr/bin/env bash
# A link in place of the tool's data folder or its logs folder: a whole run writes nothing where
# the link leads (no file created, none emptied or appended to) and ends as when the folder is
# missing, with exit code 0. A link in place of the log or of a netstat file, to a file or to
# nothing, is not written through either. A local application data folder that is itself reached through a link
# (a redirected profile) is used as usual.
# Usage: linked_log_folder_test.sh TOOL [RUNNER...]
# Under Wine the links are Unix symbolic links in the prefix, which Wine shows as plain folders:
# only where an opened file really is tells them.
set -u
tool=$1
shift
runner=("$@")
source "$(dirname "$0")/tool_environment.sh"

cleanup() {
  rm -rf "$data"
  [ $windows = 1 ] && set_local_app_data '%USERPROFILE%\AppData\Local'
  cleanup_tool_environment
}
trap cleanup EXIT

# What the folder holds, each file with its size and checksum, so that a created, emptied or
# extended file shows.
snapshot() {
  (cd "$1" && find . -print0 | sort -z | xargs -0 -r -I{} sh -c \
    'if [ -f "{}" ]; then printf "%s %s\n" "{}" "$(md5sum <"{}")"; else echo "{}"; fi')
}

# A folder elsewhere that the links lead to, holding what an earlier run of another user left.
target="$scratch/elsewhere"
make_target() {  # make_target FOLDER: earlier files in FOLDER
  rm -rf "$target"
  mkdir -p "$1"
  printf 'earlier log\n' >"$1/DiagnosticApp.log"
  printf 'earlier netstat output\n' >"$1/netstat1.log"
}

# The cases: what is put in place of which folder. Each leaves the link in place for the run.
link_data_folder() {  # TavrinDesk itself leads elsewhere, to a folder holding logs
  make_target "$target/logs"
  mkdir -p "$data_root"
  ln -s "$target" "$data"
}
link_logs_folder() {  # logs leads elsewhere
  make_target "$target"
  mkdir -p "$data"
  ln -s "$target" "$logs"
}
link_logs_to_nothing() {  # logs leads to a folder that does not exist: none is created
  rm -rf "$target"
  mkdir -p "$data" "$scratch/empty"
  ln -s "$target" "$logs"
  target="$scratch/empty"  # what must stay as it is: the folder the missing one would be in
}

link_log_file() {  # the log leads to a file elsewhere
  make_target "$target"
  mkdir -p "$logs"
  ln -s "$target/DiagnosticApp.log" "$log"
}
link_netstat_file() {  # netstat1.log leads to a file elsewhere
  make_target "$target"
  mkdir -p "$logs"
  ln -s "$target/netstat1.log" "$logs/netstat1.log"
}
link_netstat_file_to_nothing() {  # netstat1.log leads to a file that does not exist
  mkdir -p "$target" "$logs"
  ln -s "$target/netstat1.log" "$logs/netstat1.log"
}

for case in link_data_folder link_logs_folder link_logs_to_nothing link_log_file \
  link_netstat_file link_netstat_file_to_nothing; do
  target="$scratch/elsewhere"
  rm -rf "$data" "$scratch/empty"
  "$case"
  before=$(snapshot "$target")
  run_tool
  [ "$code" -eq 0 ] || fail "$case: exit code $code, expected 0"
  [ -s "$scratch/stderr" ] && fail "$case: standard error: $(head -c 300 "$scratch/stderr")"
  after=$(snapshot "$target")
  if [ "$before" != "$after" ]; then
    fail "$case: the folder the link leads to changed"
    diff <(echo "$before") <(echo "$after") | head -20
  fi
  if [ "$case" = link_logs_to_nothing ] && [ -e "$scratch/elsewhere" ]; then
    fail "$case: the missing folder the link leads to was created"
  fi
  echo "$case: checked"
done
rm -rf "$data" "$scratch/empty"

# The local application data folder reached through a link: the log and the four files are
# written below it.
real="$scratch/real-local"
mkdir -p "$real/TavrinDesk/logs"
if [ $windows = 1 ]; then
  ln -s "$real" "$drive_c/linked-local-$$"
  set_local_app_data "C:\\linked-local-$$"
else
  ln -s "$real" "$scratch/linked-local"
  export XDG_DATA_HOME="$scratch/linked-local"
fi
run_tool
[ "$code" -eq 0 ] || fail "linked local folder: exit code $code, expected 0"
[ -s "$real/TavrinDesk/logs/DiagnosticApp.log" ] || fail "linked local folder: no log written"
for n in 1 2 3 4; do
  [ -f "$real/TavrinDesk/logs/netstat$n.log" ] || fail "linked local folder: no netstat$n.log"
done
[ $windows = 1 ] && rm -f "$drive_c/linked-local-$$"

finish "linked log folder"
