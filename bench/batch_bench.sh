#!/usr/bin/env bash
# The reader's --batch against the per-process loop that support would script without it: an
# inbox of 1,000 tickets (summary/testing/make_batch.sh: the recorded folders in turn, every
# fifth zipped, every hundredth unreadable) read both ways on two cores (taskset -c 0,1), in one
# run, each row checked against the single reader's report (summary/testing/batch_check.sh).
# Prints both times, their ratio and the batch's peak resident memory, and whether they are
# within the targets: at most 0.25 times the loop's time, at most 256 MiB.
# Usage: bench/batch_bench.sh [N]   (N tickets, default 1,000; the reader of preset posix-bench)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
count=${1:-1000}

cmake --preset posix-bench >/dev/null || { echo "configure failed"; exit 1; }
cmake --build --preset posix-bench --target DiagnosticSummary >/dev/null || { echo "build failed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
BATCH_RUN="taskset -c 0,1" bash summary/testing/batch_check.sh \
  build/posix-bench/summary/DiagnosticSummary "$work" "$count" || exit 1

seconds() {  # the wall time of a /usr/bin/time -v report, in seconds
  sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$1" |
    awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }'
}
loop=$(seconds "$work/loop.time")
batch=$(seconds "$work/batch.time")
kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/batch.time")
awk -v n="$count" -v l="$loop" -v b="$batch" -v k="$kib" 'BEGIN {
  ratio = b / l
  printf "%d tickets on 2 cores: per-process loop %.2f s, --batch %.2f s (%.3f times the loop; target 0.25: %s)\n",
    n, l, b, ratio, ratio <= 0.25 ? "met" : "NOT met"
  printf "--batch peak resident memory: %.1f MiB (target 256 MiB: %s)\n", k / 1024,
    k <= 256 * 1024 ? "met" : "NOT met"
  exit (ratio <= 0.25 && k <= 256 * 1024) ? 0 : 1
}'
