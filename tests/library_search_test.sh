#!/usr/bin/env bash
# No library is taken from the tool's own folder (usually Downloads) or from the current folder,
# not even before main.
# - The probe: a library loaded by name is found beside the program and in the current folder
#   without the limit, and in neither once the search is limited as the tool limits it.
# - The tool: planted under the name of every system library that it loads by name in a run
#   (Wine's +loaddll lists them; Windows adds cryptsp and cryptbase), beside the exe with Wine
#   told to prefer a library found there, none is loaded. A program built as the tool is but
#   without the tool's early limit (the hardening test's overflow program) does load one: the
#   stack protector's start-up asks for a random canary before main.
# Not planted: the exe's imports and what they load as they start (kernelbase, user32, imm32,
# ...). Wine has no KnownDLLs and takes those from beside the exe before any code of the exe runs;
# Windows takes them from the system folder (docs/security.md).
# Usage: library_search_test.sh TOOL.exe PROBE.exe PLANTED_LIBRARY.dll PROGRAM.exe RUNNER...
#   (PROGRAM.exe: one built with the stack protector and without the early limit, run with "fits")
set -u
here=$(cd "$(dirname "$0")" && pwd)
tool_built=$1
probe=$2
planted=$3
unlimited_program=$4
shift 4
runner=("$@")
source "$here/tool_environment.sh"

# The system libraries the tool loads by name after its imports.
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

# --- The control: a program without the early limit loads a planted library before main.
mkdir -p "$scratch/unlimited"
cp "$unlimited_program" "$scratch/unlimited/program.exe"
plant "$scratch/unlimited"
WINEDLLOVERRIDES=$overrides "${runner[@]}" "$scratch/unlimited/program.exe" fits >/dev/null 2>&1
loaded=$(cd "$scratch/unlimited" && ls -- *.loaded 2>/dev/null | tr '\n' ' ')
[ -n "$loaded" ] || fail "the control program loaded no planted library: the test shows nothing"
echo "without the early limit: $loaded"

# --- The tool: a whole run with a port probed, from its own folder with the plants beside it.
mkdir -p "$scratch/app"
tool="$scratch/app/DiagnosticApp.exe"
cp "$tool_built" "$tool"
plant "$scratch/app"
fresh_logs
WINEDLLOVERRIDES=$overrides run_tool --zmq_sub_port 1
[ "$code" -eq 0 ] || fail "the run ended with $code: $(head -c 500 "$scratch/stderr")"
grep -q 'rawTCPDiagnosticZMQCall Initialising Winsock' "$log" || fail "the run logged no probe"
loaded=$(cd "$scratch/app" && ls -- *.loaded 2>/dev/null | tr '\n' ' ')
[ -z "$loaded" ] || fail "the tool loaded planted libraries: $loaded"
finish library_search
