#!/usr/bin/env bash
# Makes the zips that the reader's tests read, from the recorded folder greeting, with the zip
# command (deflate, no folder entries, no extra fields: as Explorer's Send to > Compressed (zipped)
# folder makes them), into zips/:
#   greeting-below.zip  the five files one level down, in logs/ (Explorer's layout)
#   greeting-top.zip    the five files at the top
#   damaged.zip         greeting-below.zip with bytes of the log's deflate data overwritten
#   escaping.zip        the log named ../DiagnosticApp.log
#   encrypted.zip       logs/DiagnosticApp.log encrypted (with a password)
#   bomb.zip            logs/DiagnosticApp.log of 1 MiB of zeros (inflates ~1000 times)
#   greeting-bzip2.zip, greeting-lzma.zip  as greeting-below.zip, bzip2- and LZMA-compressed
# Usage: make_zips.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/zips"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/logs" "$work/zz"
rm -f "$out"/*.zip
files=(DiagnosticApp.log netstat1.log netstat2.log netstat3.log netstat4.log)

cp "${files[@]/#/$here/folders/greeting/}" "$work/logs/"
touch -d '2026-12-17 07:36:00' "$work/logs"/*
(cd "$work" && zip -q -X -D "$out/greeting-below.zip" "${files[@]/#/logs/}")
(cd "$work/logs" && zip -q -X -D "$out/greeting-top.zip" "${files[@]}")

cp "$out/greeting-below.zip" "$out/damaged.zip"
printf '\xff%.0s' $(seq 16) | dd of="$out/damaged.zip" bs=1 seek=100 conv=notrunc status=none

cp "$work/logs/DiagnosticApp.log" "$work/zz/"
touch -d '2026-12-17 07:36:00' "$work/zz/DiagnosticApp.log"
(cd "$work" && zip -q -X -D "$out/escaping.zip" zz/DiagnosticApp.log)
# zip stores no ../ names: rename in place (same length; names are not checksummed).
perl -pi -e 's{zz/DiagnosticApp\.log}{../DiagnosticApp.log}g' "$out/escaping.zip"

(cd "$work" && zip -q -X -D -P secret "$out/encrypted.zip" logs/DiagnosticApp.log)

head -c $((1024 * 1024)) /dev/zero >"$work/logs/DiagnosticApp.log"
touch -d '2026-12-17 07:36:00' "$work/logs/DiagnosticApp.log"
(cd "$work" && zip -q -X -D "$out/bomb.zip" logs/DiagnosticApp.log)

# Another archiver's "best" methods: the five files one level down, bzip2 (method 12) and LZMA
# (method 14), written with Python's zipfile at fixed times.
python3 - "$here/folders/greeting" "$out" <<'PYTHON'
import sys, zipfile
folder, out = sys.argv[1], sys.argv[2]
names = ["DiagnosticApp.log", "netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"]
for method, name in ((zipfile.ZIP_BZIP2, "bzip2"), (zipfile.ZIP_LZMA, "lzma")):
    with zipfile.ZipFile(f"{out}/greeting-{name}.zip", "w", method) as z:
        for n in names:
            info = zipfile.ZipInfo("logs/" + n, (2026, 12, 17, 7, 36, 0))
            info.compress_type = method
            z.writestr(info, open(f"{folder}/{n}", "rb").read())
PYTHON
