#!/usr/bin/env bash
# The signed exes that release_test.sh made still start: the tool, given --help, prints the
# options and exits 1, as the unsigned one does; the reader, given --version, prints its version
# and exits 0.
# Usage: signed_release_test.sh SIGNED_EXE SIGNED_READER VERSION RUNNER...
set -u
signed=$1
signed_reader=$2
version=$3
shift 3
runner=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"
for exe in "$signed" "$signed_reader"; do
  [ -f "$exe" ] || { echo "FAIL: no signed exe at $exe (the release test makes it)"; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"${runner[@]}" "$signed" --help >"$scratch/help.out" 2>&1
code=$?
[ "$code" -eq 1 ] && cmp -s "$scratch/help.out" "$here/help.txt" ||
  fail "the signed exe, given --help, exited $code and printed: $(head -c 300 "$scratch/help.out")"
"${runner[@]}" "$signed_reader" --version >"$scratch/version.out" 2>&1
code=$?
[ "$code" -eq 0 ] && grep -qxE "DiagnosticSummary $version(\+[0-9a-f]{7})?" "$scratch/version.out" ||
  fail "the signed reader, given --version, exited $code and printed: $(head -c 300 "$scratch/version.out")"
finish "signed release"
