#!/usr/bin/env bash
# The signed exe that release_test.sh made still starts: given --help it prints the options and
# exits 1, as the unsigned one does.
# Usage: signed_release_test.sh SIGNED_EXE RUNNER...
set -u
signed=$1
shift
runner=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
[ -f "$signed" ] || { echo "FAIL: no signed exe at $signed (the release test makes it)"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"${runner[@]}" "$signed" --help >"$scratch/help.out" 2>&1
code=$?
[ "$code" -eq 1 ] && cmp -s "$scratch/help.out" "$here/help.txt" ||
  fail "the signed exe, given --help, exited $code and printed: $(head -c 300 "$scratch/help.out")"
finish "signed release"
