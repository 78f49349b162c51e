#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over every source file of a POSIX build (its
# compile_commands.json) and fails on any finding. Files of tests skip cert-err58-cpp (GoogleTest's
# TEST macro defines static objects by design) and the check for string concatenations (expected
# texts are clearest spelled as sums).
# Usage: scripts/clang-tidy.sh BUILD_DIR
set -uo pipefail
build=$1
status=0
run-clang-tidy -p "$build" -quiet -j 2 '^(?!.*_test\.cpp$).*\.cpp$' || status=1
run-clang-tidy -p "$build" -quiet -j 2 -checks=-cert-err58-cpp,-performance-inefficient-string-concatenation '_test\.cpp$' || status=1
exit "$status"
