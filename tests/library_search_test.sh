#!/usr/bin/env bash
# No library is taken from the folder of the tool or the reader (usually Downloads) or from the
# current folder, not even before main.
# - The probe: a library loaded by name is found beside the program and in the current folder
#   without the limit, and in neither once the search is limited as the tool limits it.
# - The tool and the reader: planted under the name of every system library that they load by
#   name in a run (Wine's +loaddll lists them, the same for both; Windows adds cryptsp and
#   cryptbase), beside the exe with Wine told to prefer a library found there, none is loaded. A
#   program built as they are but without their early limit (the hardening test's overflow
#   program) does load one: the stack protector's start-up asks for a random canary before main.
# Not planted: the exe's imports and what they load as they start (kernelbase, user32, imm32,
# ...). Wine has no KnownDLLs and takes those from beside the exe before any code of the exe runs;
# Windows takes them from the system folder (docs/security.md).
# Usage: library_search_test.sh TOOL.exe READER.exe RETURNED.zip PROBE.exe PLANTED_LIBRARY.dll
#                               PROGRAM.exe RUNNER...
#   (RETURNED.zip: one the reader reads with exit code 0; PROGRAM.exe: one built with the stack
#   protector and without the early limit, run with "fits")
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool_built=$1
reader_built=$2
returned_zip=$3
probe=$4
planted=$5
unlimited_program=$6
shift 6
runner=("$@")
source "$here/tool_environment.sh"

# The system libraries the tool and the reader load by name after their imports.
by_name=(bcrypt crypt32 rsaenh cryptsp cryptbase)

# --- The probe, with planted_library.dll beside it, then only in its current folder.
mkdir -p "$scratch/probe" "$scratch/probe_cwd"
cp "$probe" "$scratch/probe/probe.exe"
for folder in probe probe_cwd; do
  rm -f "$scratch"/probe*/planted_library.dll*
  cp "$planted" "$scratch/$folder/planted_library.dll"
  marker="$scratch/$folder/planted_library.dll.loaded"
  (cd "$scratch/probe_cwd" && "${runner[@]}" "$scratch/probe/probe.exe" unlimited)
  [ -e "$marker" ] || fail "$folder: without the limit the planted library was not loaded"
  rm -f "$marker"
  (cd "$scratch/probe_cwd" && "${runner[@]}" "$scratch/probe/probe.exe")
  [ -e "$marker" ] && fail "$folder: with the limit the planted library was loaded"
done

# plant FOLDER: the planted library under each system library's name in FOLDER.
plant() {
  local name
  for name in "${by_name[@]}"; do cp "$planted" "$1/$name.dll"; done
}
overrides=$(IFS=,; echo "${by_name[*]}")=n,b
# loaded FOLDER: the planted libraries in FOLDER that were loaded, on one line.
loaded() { (cd "$1" && ls -- *.loaded 2>/dev/null | tr '\n' ' '); }

# --- The control: a program without the early limit loads a planted library before main.
mkdir -p "$scratch/unlimited"
cp "$unlimited_program" "$scratch/unlimited/program.exe"
plant "$scratch/unlimited"
WINEDLLOVERRIDES=$overrides "${runner[@]}" "$scratch/unlimited/program.exe" fits >/dev/null 2>&1
control=$(loaded "$scratch/unlimited")
[ -n "$control" ] || fail "the control program loaded no planted library: the test shows nothing"
echo "without the early limit: $control"

# --- The tool: a whole run with a port probed, from its own folder with the plants beside it.
mkdir -p "$scratch/app"
tool="$scratch/app/DiagnosticApp.exe"
cp "$tool_built" "$tool"
plant "$scratch/app"
fresh_logs
WINEDLLOVERRIDES=$overrides run_tool --zmq_sub_port 1
[ "$code" -eq 0 ] || fail "the run ended with $code: $(head -c 500 "$scratch/stderr")"
grep -q 'rawTCPDiagnosticZMQCall Initialising Winsock' "$log" || fail "the run logged no probe"
[ -z "$(loaded "$scratch/app")" ] ||
  fail "the tool loaded planted libraries: $(loaded "$scratch/app")"

# --- The reader: a returned zip in the current folder read (by the archive library too), from its
# own folder with the plants beside it.
mkdir -p "$scratch/reader"
reader="$scratch/reader/DiagnosticSummary.exe"
cp "$reader_built" "$reader"
plant "$scratch/reader"
cp "$returned_zip" "$cwd/logs.zip"
WINEDLLOVERRIDES=$overrides "${runner[@]}" "$reader" logs.zip \
  >"$scratch/stdout" 2>"$scratch/stderr" </dev/null
code=$?
[ "$code" -eq 0 ] || fail "the reader ended with $code: $(head -c 500 "$scratch/stderr")"
grep -q '^Files: DiagnosticApp.log' "$scratch/stdout" || fail "the reader read no set of files"
[ -z "$(loaded "$scratch/reader")" ] ||
  fail "the reader loaded planted libraries: $(loaded "$scratch/reader")"
finish library_search
