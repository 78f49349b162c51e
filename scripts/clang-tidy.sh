#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every source file of this project that a
# build compiles (its compile_commands.json; what it builds of its dependencies is left out) and
# fails on any finding. The build's own unity batches are read whole, so that the system headers
# (and GoogleTest's) are read and matched once a batch, not once a file; the static analyzer
# (clang-analyzer-*) looks only at the file it is given, so it reads each of the product's sources
# alone. Batches of tests alone (with the fuzzers and the benchmarks) skip the analyzer, the check
# for reserved names (it visits every name of the system headers), cert-err58-cpp (GoogleTest's
# TEST macro defines static objects by design) and the check for string concatenations (expected
# texts are clearest spelled as sums). No batch is held to the check for included .cpp files,
# which is what a batch is. For the mingw build give its compiler: the sources are then read for
# the mingw target with that compiler's C++ headers, as it compiles them. Given the compile
# database of a build whose lint covers its files too, only what that lint cannot see is read:
# the files it does not compile, and those that compile differently here; the product's sources
# of a batch only partly read are then each read alone with every check
# (scripts/clang-tidy-files.py says how all that is told).
# Usage: scripts/clang-tidy.sh BUILD_DIR [MINGW_CXX_COMPILER [OTHER_COMPILE_COMMANDS]]
set -uo pipefail
build=$1
mingw_compiler=${2:-}
other=${3:-}
top=$(cd "$(dirname "$0")/.." && pwd)

# The build's command lines are GCC's: an option only GCC knows (cmake/FalseWarnings.cmake) is
# no finding.
extra=(-extra-arg=-Wno-unknown-warning-option)
if [ -n "$mingw_compiler" ]; then
  cxx_headers="$("$mingw_compiler" -print-file-name=include)/c++"
  extra+=(-extra-arg=--target=x86_64-w64-mingw32
         "-extra-arg=-isystem$cxx_headers"
         "-extra-arg=-isystem$cxx_headers/x86_64-w64-mingw32"
         "-extra-arg=-isystem$cxx_headers/backward")
fi

# The database clang-tidy reads: the batches, and the product's sources each alone.
lint="$build/clang-tidy"
groups=$(python3 "$top/scripts/clang-tidy-files.py" "$build" "$top" "$lint" ${other:+"$other"}) || exit 1
group() { sed -n "s/^$1 //p" <<<"$groups"; }

status=0
# As many at a time as CTest runs tests (CTEST_PARALLEL_LEVEL, or the machine's cores).
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
lint_group() { run-clang-tidy -p "$lint" -quiet -j "$jobs" "${extra[@]}" "$@" || status=1; }
lint_group '-checks=-*,clang-analyzer-*' "$(group alone)"
lint_group "$(group every)"
lint_group '-checks=-clang-analyzer-*,-bugprone-suspicious-include' "$(group code)"
lint_group '-checks=-clang-analyzer-*,-bugprone-reserved-identifier,-cert-err58-cpp,-performance-inefficient-string-concatenation,-bugprone-suspicious-include' \
  "$(group tests)"
exit "$status"
