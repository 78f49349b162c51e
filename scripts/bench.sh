#!/usr/bin/env bash
# Builds the benchmarks (preset posix-bench: release, -O2, no sanitizers, no tests) and runs them:
# the logging path against spdlog and the bare seek-and-write floor, the line format, the text
# conversion, the folder listing against a bare readdir loop, and the peak resident memory of a
# 1,000,000-statement run. Prints the figures and their ratios.
# Usage: scripts/bench.sh [REPETITIONS] (default 3; the figures are medians over them)
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
repetitions=${1:-3}

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }
cmake --preset posix-bench >/dev/null || { echo "configure failed"; exit 1; }
cmake --build --preset posix-bench >/dev/null || { echo "build failed"; exit 1; }
bin=build/posix-bench/bench

"$bin/logging_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true || exit 1

# Peak resident memory: a program that does only the run, under /usr/bin/time.
echo
echo "Peak resident memory (median of $repetitions runs):"
peak() {  # peak WHICH COUNT: prints the median maximum resident set size in KiB
  local values=() out
  for ((i = 0; i < repetitions; i++)); do
    out=$(/usr/bin/time -v "$bin/million_statements" "$1" "$2" 2>&1) || { echo "$out" >&2; exit 1; }
    values+=("$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$out")")
    [ "$i" -eq 0 ] && [ "$2" -gt 0 ] && echo "  $(head -n 1 <<<"$out")" >&2
  done
  printf '%s\n' "${values[@]}" | sort -n | sed -n "$(((repetitions + 1) / 2))p"
}
for which in ours spdlog; do
  kib=$(peak "$which" 1000000) || exit 1
  base=$(peak "$which" 0) || exit 1
  awk -v w="$which" -v k="$kib" -v b="$base" 'BEGIN {
    printf "  1,000,000 statements  %-6s %6.1f MiB  (the same program, no statement: %.1f MiB)\n",
      w, k / 1024, b / 1024 }'
done
