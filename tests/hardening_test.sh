#!/usr/bin/env bash
# The Windows build keeps what a security team checks, in each exe it ships (the tool and the
# reader): the PE header's flags, the stack protector in the link, the call that limits the
# library search; and checked buffer calls that end the process on an overflow.
# Usage: hardening_test.sh FORTIFIED_OVERFLOW.exe EXE MAP [EXE MAP]... -- RUNNER...
#   (each EXE with the link map of its link)
set -u
source "$(dirname "$0")/checks.sh"
overflow=$1
shift
exes=()
maps=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  [ $# -ge 2 ] || { echo "usage: an EXE without its MAP"; exit 1; }
  exes+=("$1")
  maps+=("$2")
  shift 2
done
if [ ${#exes[@]} -eq 0 ] || [ $# -eq 0 ]; then
  echo "usage: no EXE, or no -- before the runner"
  exit 1
fi
shift
runner=("$@")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for i in "${!exes[@]}"; do
  exe=${exes[$i]}
  map=${maps[$i]}
  name=$(basename "$exe")

  # --- The header: address space layout randomisation with 64-bit addresses, no execution from
  # data pages, and terminal-server awareness (no per-session file and registry redirection).
  headers=$(x86_64-w64-mingw32-objdump -p "$exe") || exit 1
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
    grep -qE "^[[:space:]]+$flag\$" <<<"$headers" || fail "$name: the header lacks $flag"
  done
  import='^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+SetDefaultDllDirectories$'
  grep -qE "$import" <<<"$headers" ||
    fail "$name: the exe does not import SetDefaultDllDirectories"

  # --- The link map: the stack protector's check and the checked buffer calls come from libssp,
  # which only a build with the protector links; _FORTIFY_SOURCE turns calls such as memcpy into
  # them.
  grep -qE 'libssp\.a\(ssp\.o\)' "$map" || fail "$name: the link takes nothing from libssp's ssp.o"
  grep -qE '\(__stack_chk_fail\)' "$map" || fail "$name: no code of the link calls __stack_chk_fail"
  grep -qE 'libssp\.a\([a-z]+-chk\.o\)' "$map" ||
    fail "$name: the link takes no checked buffer call from libssp"
done

# --- A checked strcpy: what fits is copied; an overflow ends the process in libssp's __chk_fail,
# which traps: an illegal instruction (0xC000001D, which Wine's parent sees as 29).
x86_64-w64-mingw32-nm "$overflow" | grep -qE ' T __strcpy_chk$' ||
  fail "the overflow program's strcpy is not the checked one"
"${runner[@]}" "$overflow" fits >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -eq 0 ] && [ "$(tr -d '\r' <"$scratch/out")" = fits ] ||
  fail "copying what fits: status $status, output $(head -c 200 "$scratch/out")"
"${runner[@]}" "$overflow" "far more than eight bytes" >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -eq 29 ] || fail "the overflow ended with status $status, not by the trap (29)"
grep -q "far more" "$scratch/out" && fail "the overflowing text was copied and printed"
echo "overflow: exit status $status"
finish hardening
