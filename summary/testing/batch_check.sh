#!/usr/bin/env bash
# Reads an inbox of N tickets (make_batch.sh) twice: with one --batch run, and with the reader
# run once per ticket as support would script it; then checks that every ticket's row is what
# the single reader says of it (its whole JSON report), that each unreadable ticket is a row
# saying why (where the single reader ends with exit code 1), and that the totals add up. Each
# of the two runs is timed with /usr/bin/time -v (OUT/batch.time, OUT/loop.time), under
# $BATCH_RUN when set (e.g. BATCH_RUN="taskset -c 0,1").
# Usage: batch_check.sh READER OUT [N]   (N defaults to 1,000; OUT is emptied)
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: batch_check.sh READER OUT [N]" >&2; exit 2; }
reader=$(realpath "$1")
out=$2
count=${3:-1000}
here=$(cd "$(dirname "$0")" && pwd)
read -r -a run <<<"${BATCH_RUN:-}"
bash "$here/make_batch.sh" "$count" "$out"
mkdir -p "$out/single"

/usr/bin/time -v -o "$out/loop.time" ${run[@]+"${run[@]}"} bash -c '
  reader=$1 out=$2
  while IFS=$'"'\t'"' read -r name recorded args; do
    # shellcheck disable=SC2086  # the recorded arguments are words
    "$reader" --json $args "$out/inbox/$name" >"$out/single/$name.json" 2>/dev/null
    printf "%s\t%s\n" "$name" "$?"
  done <"$out/expected.tsv" >"$out/single-codes.tsv"
' loop "$reader" "$out"
/usr/bin/time -v -o "$out/batch.time" ${run[@]+"${run[@]}"} \
  "$reader" --batch "$out/inbox" --json --ports "$out/ports.csv" >"$out/batch.jsonl"

python3 - "$out" <<'PYTHON'
import json, sys
out = sys.argv[1]
expected = [line.rstrip("\n").split("\t") for line in open(f"{out}/expected.tsv", encoding="utf-8")]
codes = dict(line.rstrip("\n").split("\t") for line in open(f"{out}/single-codes.tsv", encoding="utf-8"))
lines = [json.loads(line) for line in open(f"{out}/batch.jsonl", encoding="utf-8")]
problems = []
if len(lines) != len(expected) + 1:
    problems.append(f"{len(lines)} lines for {len(expected)} tickets and the totals")
findings, without, unreadable = {}, 0, 0
for (name, recorded, _args), line in zip(expected, lines):
    if line.get("ticket") != name:
        problems.append(f"{name}: row of {line.get('ticket')}")
        continue
    del line["ticket"]
    if recorded == "unreadable":
        unreadable += 1
        if codes[name] != "1" or list(line) != ["unreadable"]:
            problems.append(f"{name}: exit code {codes[name]}, row {line}")
        continue
    single = json.load(open(f"{out}/single/{name}.json", encoding="utf-8"))
    if codes[name] != "0" or line != single:
        problems.append(f"{name}: the row differs from the single reader's report")
    sets = [single] + single.get("other_sets", [])
    found = {f["code"] for s in sets for f in s["findings"]}
    for code in found:
        findings[code] = findings.get(code, 0) + 1
    without += not found
totals = lines[-1].get("totals", {}) if lines else {}
want = {"tickets": len(expected), "read": len(expected) - unreadable, "without_findings": without,
        "findings": findings}
for key, value in want.items():
    if totals.get(key) != value:
        problems.append(f"totals: {key} is {totals.get(key)}, not {value}")
if sum(totals.get("unreadable", {}).values()) != unreadable:
    problems.append(f"totals: unreadable is {totals.get('unreadable')}, not {unreadable} in all")
for problem in problems[:20]:
    print("batch check:", problem)
print(f"batch check: {len(expected)} tickets, {len(expected) - unreadable} read, "
      f"{unreadable} unreadable; {'every row as the single reader says' if not problems else str(len(problems)) + ' problems'}")
sys.exit(1 if problems else 0)
PYTHON
