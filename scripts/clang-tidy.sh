#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every source file of this project that a
# build compiles (its compile_commands.json; what it builds of its dependencies is left out) and
# fails on any finding. Files of tests skip cert-err58-cpp (GoogleTest's TEST macro defines static
# objects by design) and the check for string concatenations (expected texts are clearest spelled
# as sums). For the mingw build give its compiler: the sources are then read for the mingw target
# with that compiler's C++ headers, as it compiles them.
# Usage: scripts/clang-tidy.sh BUILD_DIR [MINGW_CXX_COMPILER]
set -uo pipefail
build=$1
mingw_compiler=${2:-}
top=$(cd "$(dirname "$0")/.." && pwd)

extra=()
if [ -n "$mingw_compiler" ]; then
  cxx_headers="$("$mingw_compiler" -print-file-name=include)/c++"
  extra=(-extra-arg=--target=x86_64-w64-mingw32
         "-extra-arg=-isystem$cxx_headers"
         "-extra-arg=-isystem$cxx_headers/x86_64-w64-mingw32"
         "-extra-arg=-isystem$cxx_headers/backward")
fi
# The project's own folders, with the top folder's regular-expression characters escaped.
project="^$(printf '%s' "$top" | sed 's/[]\\.*^$()+?{}|[]/\\&/g')/(tool|summary|common|compat|tests|bench|fuzz)/"

status=0
run-clang-tidy -p "$build" -quiet -j 2 "${extra[@]}" "$project(?!.*_test\.cpp$).*\.cpp$" || status=1
run-clang-tidy -p "$build" -quiet -j 2 "${extra[@]}" \
  -checks=-cert-err58-cpp,-performance-inefficient-string-concatenation "$project.*_test\.cpp$" ||
  status=1
exit "$status"
