#!/usr/bin/env bash
# Rewrites the recorded folders' expected summaries (folders/CASE.txt and CASE.json) from the
# reader as built now (posix-debug), read as at the tests' fixed reading time, then shows which
# changed: after an edit of the replies' words in summary/decide/reply_words.cpp, review the diff
# and commit it with the edit.
# Usage: update_expected.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
cmake --preset posix-debug >/dev/null
cmake --build --preset posix-debug --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-3}" --target summary_tests
DIAGNOSTICSUMMARY_UPDATE_EXPECTED=1 build/posix-debug/summary/summary_tests \
  --gtest_filter=SummaryApp.RecordedFoldersGiveTheirSummaries
git -C "$top" diff --stat -- summary/testing/folders
