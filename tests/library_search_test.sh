#!/usr/bin/env bash
# A library loaded by name is not taken from the program's own folder once the search is limited
# as the tool's main limits it first; without that limit the same library, planted beside the
# program, is loaded (so the test can tell the two apart).
# Usage: library_search_test.sh PROBE.exe RUNNER...   (planted_library.dll lies beside PROBE.exe)
set -u
probe=$1
shift
runner=("$@")
source "$(dirname "$0")/checks.sh"
[ -f "$(dirname "$probe")/planted_library.dll" ] || fail "no planted_library.dll beside the probe"
unlimited=$("${runner[@]}" "$probe" unlimited | tr -d '\r')
[ "$unlimited" = loaded ] || fail "without the limit the planted library was not loaded: $unlimited"
limited=$("${runner[@]}" "$probe" | tr -d '\r')
[ "$limited" = "not loaded" ] || fail "with the limit the planted library was loaded: $limited"
finish library_search
