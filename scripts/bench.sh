#!/usr/bin/env bash
# Builds the benchmarks (preset posix-bench: release, -O2, no sanitizers, no tests) and runs them:
# the logging path against spdlog and the bare seek-and-write floor, the line format, the text
# conversion, the folder listing against a bare readdir loop, and the peak resident memory of a
# 1,000,000-statement run. Prints the figures and their ratios.
# Usage: scripts/bench.sh [--g3log PREFIX] [REPETITIONS] (default 3; the figures are medians over
#          them)
#        --g3log PREFIX: also builds bench/installed_g3log against the g3log installed under
#          PREFIX (in build/installed-g3log-bench) and prints upstream g3log's own LOG statement's
#          figures beside ours; the two g3logs cannot share a process.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
g3log=""
if [ "${1:-}" = --g3log ]; then
  if [ $# -lt 2 ] || [ ! -d "$2" ]; then
    echo "usage: $0 [--g3log PREFIX] [REPETITIONS]" >&2
    exit 2
  fi
  g3log=$(cd "$2" && pwd)
  shift 2
fi
repetitions=${1:-3}

bash scripts/setup.sh >/dev/null || { echo "setup failed"; exit 1; }
cmake --preset posix-bench >/dev/null || { echo "configure failed"; exit 1; }
cmake --build --preset posix-bench >/dev/null || { echo "build failed"; exit 1; }
bin=build/posix-bench/bench

figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
"$bin/logging_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_report_aggregates_only=true | tee "$figures"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1

if [ -n "$g3log" ]; then
  upstream=build/installed-g3log-bench
  cmake -S bench/installed_g3log -B "$upstream" -G Ninja --fresh -DCMAKE_PREFIX_PATH="$g3log" \
    >/dev/null || { echo "configure against $g3log failed"; exit 1; }
  cmake --build "$upstream" >/dev/null || { echo "build against $g3log failed"; exit 1; }
  theirs=$("$upstream/installed_g3log_bench" "$repetitions" 2>/dev/null) || {
    echo "the installed g3log's run failed"
    exit 1
  }
  # Ours from the summary above: the caller's median and the 1,000,000 statements' lines/s.
  ours_ns=$(sed -n 's/^  ours  *median *\([0-9]*\) ns.*/\1/p' "$figures")
  ours_lines=$(sed -n 's/^  1,000,000 statements *ours *\([0-9]*\) lines.*/\1/p' "$figures")
  awk -v ns="$ours_ns" -v lines="$ours_lines" '
    { v[$1] = $2 }
    END {
      printf "\nUpstream g3log, its own LOG(WARNING) << into its FileSink (a program of its own):\n"
      printf "  caller cost per statement    median %6.0f ns  p99 %7.0f ns   ours/it %.2f\n",
        v["caller_median_ns"], v["caller_p99_ns"], ns / v["caller_median_ns"]
      printf "  1,000,000 statements         %9.0f lines/s   ours/it %.2f\n",
        v["lines_per_s"], lines / v["lines_per_s"]
    }' <<<"$theirs"
fi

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
