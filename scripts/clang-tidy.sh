#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every source file of this project that a
# build compiles (its compile_commands.json; what it builds of its dependencies is left out) and
# fails on any finding. Files of tests skip the static analyzer (clang-analyzer-*: about half of
# what clang-tidy spends on a test file) and the check for reserved names (a fifth: it visits every
# name of the system headers), cert-err58-cpp (GoogleTest's TEST macro defines static objects by
# design) and the check for string concatenations (expected texts are clearest spelled as sums). For the mingw build give its compiler: the sources are then read for the mingw target
# with that compiler's C++ headers, as it compiles them. Given the compile database of a build whose
# lint covers its files too, only what that lint cannot see is read: the files it does not compile,
# and those that compile differently here (scripts/clang-tidy-files.py says how that is told).
# Usage: scripts/clang-tidy.sh BUILD_DIR [MINGW_CXX_COMPILER [OTHER_COMPILE_COMMANDS]]
set -uo pipefail
build=$1
mingw_compiler=${2:-}
other=${3:-}
top=$(cd "$(dirname "$0")/.." && pwd)

extra=()
if [ -n "$mingw_compiler" ]; then
  cxx_headers="$("$mingw_compiler" -print-file-name=include)/c++"
  extra=(-extra-arg=--target=x86_64-w64-mingw32
         "-extra-arg=-isystem$cxx_headers"
         "-extra-arg=-isystem$cxx_headers/x86_64-w64-mingw32"
         "-extra-arg=-isystem$cxx_headers/backward")
fi

# The files, each with its own record even where the build compiles them in unity batches.
lint="$build/clang-tidy"
groups=$(python3 "$top/scripts/clang-tidy-files.py" "$build" "$top" "$lint" ${other:+"$other"}) || exit 1
code=$(sed -n 's/^code //p' <<<"$groups")
tests=$(sed -n 's/^tests //p' <<<"$groups")

status=0
run-clang-tidy -p "$lint" -quiet -j 2 "${extra[@]}" "$code" || status=1
run-clang-tidy -p "$lint" -quiet -j 2 "${extra[@]}" \
  -checks=-clang-analyzer-*,-bugprone-reserved-identifier,-cert-err58-cpp,-performance-inefficient-string-concatenation \
  "$tests" ||
  status=1
exit "$status"
