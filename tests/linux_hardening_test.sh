#!/usr/bin/env bash
# The Linux release build keeps what the Windows one has, in each program it ships (the tool and
# the reader): full RELRO (every symbol bound at start, the relocated data then read-only), the
# stack protector and checked buffer calls; and a checked call that ends the process on an
# overflow.
# Usage: linux_hardening_test.sh FORTIFIED_OVERFLOW PROGRAM...
set -u
source "$(dirname "$0")/checks.sh"
source "$(dirname "$0")/elf_hardening.sh"
overflow=$1
shift
[ $# -gt 0 ] || { echo "usage: no PROGRAM"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for program in "$@"; do
  check_elf_hardening "$program"
done

# --- A checked strcpy: what fits is copied; an overflow ends the process in the C library's
# __chk_fail, which aborts (SIGABRT, status 134) before anything is printed.
readelf --dyn-syms -W "$overflow" | grep -qE ' __strcpy_chk(@|$)' ||
  fail "the overflow program's strcpy is not the checked one"
"$overflow" fits >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -eq 0 ] && [ "$(cat "$scratch/out")" = fits ] ||
  fail "copying what fits: status $status, output $(head -c 200 "$scratch/out")"
"$overflow" "far more than eight bytes" >"$scratch/out" 2>"$scratch/err"
status=$?
[ "$status" -eq 134 ] || fail "the overflow ended with status $status, not by the abort (134)"
grep -q "far more" "$scratch/out" && fail "the overflowing text was copied and printed"
grep -q "buffer overflow detected" "$scratch/err" ||
  fail "the overflow was not reported as one: $(head -c 200 "$scratch/err")"
echo "overflow: exit status $status"
finish linux_hardening
