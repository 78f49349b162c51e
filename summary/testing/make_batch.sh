#!/usr/bin/env bash
# Makes an inbox of N tickets for the reader's --batch, from the recorded folders (folders/),
# taken in turn: T-0001-greeting/ and so on, every fifth ticket zipped as Explorer's Send to
# makes it (T-0005-refused.zip, the files below logs/), and every hundredth one that cannot be
# read (a mail's text as T-0100-note.txt, or a zip cut short). Beside the inbox, ports.csv
# (ticket,sub_port,req_port: each ticket's ports as its folder's .args gives them) and
# expected.tsv (ticket, the recorded folder it was made of or "unreadable", its ports' args).
# Usage: make_batch.sh N OUT   (OUT/inbox, OUT/ports.csv, OUT/expected.tsv; OUT is emptied)
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: make_batch.sh N OUT" >&2; exit 2; }
count=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
folders="$here/folders"
mapfile -t recorded < <(cd "$folders" && for f in *.args; do echo "${f%.args}"; done)
rm -rf "$out"
mkdir -p "$out/inbox"
printf 'ticket,sub_port,req_port\r\n' >"$out/ports.csv"
: >"$out/expected.tsv"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 1; i <= count; i++)); do
  number=$(printf 'T-%04d' "$i")
  if ((i % 100 == 0)); then
    if ((i % 200 == 0)); then
      name="$number-cut.zip"
      head -c 40 "$here/zips/greeting-below.zip" >"$out/inbox/$name"
    else
      name="$number-note.txt"
      printf 'Hello support, the files are attached.\r\n' >"$out/inbox/$name"
    fi
    printf '%s\tunreadable\t\n' "$name" >>"$out/expected.tsv"
    continue
  fi
  case=${recorded[$(((i - 1) % ${#recorded[@]}))]}
  args=$(cat "$folders/$case.args")
  sub=$(sed -n 's/.*--sub-port \([0-9]*\).*/\1/p' <<<"$args")
  req=$(sed -n 's/.*--req-port \([0-9]*\).*/\1/p' <<<"$args")
  if ((i % 5 == 0)); then
    name="$number-$case.zip"
    rm -rf "$work/logs" && cp -r "$folders/$case" "$work/logs"
    (cd "$work" && zip -q -X -D "$out/inbox/$name" logs/*)
  else
    name="$number-$case"
    cp -r "$folders/$case" "$out/inbox/$name"
  fi
  printf '%s,%s,%s\r\n' "$name" "$sub" "$req" >>"$out/ports.csv"
  printf '%s\t%s\t%s\n' "$name" "$case" "$args" >>"$out/expected.tsv"
done
