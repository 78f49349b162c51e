#!/usr/bin/env bash
# Runs one fuzzer for a bounded time, starting from its seed corpus (left unchanged).
# Usage: run_fuzzer.sh FUZZER SEED_DIR SECONDS [FUZZER_OPTION...]
# DIAGNOSTICAPP_FUZZ_SECONDS in the environment overrides SECONDS, for longer runs.
set -uo pipefail
fuzzer=$1
seeds=$2
seconds=${DIAGNOSTICAPP_FUZZ_SECONDS:-$3}
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$seeds"/. "$work"/ 2>/dev/null
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/" "$@" "$work" 2>"$work.log"
status=$?
grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work.log"
if [ "$status" -ne 0 ]; then
  tail -n 60 "$work.log"
  mkdir -p "${TMPDIR:-/tmp}/fuzz-artifacts"
  cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "${TMPDIR:-/tmp}/fuzz-artifacts/" 2>/dev/null
fi
rm -f "$work.log"
exit "$status"
