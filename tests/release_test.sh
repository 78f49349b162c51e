#!/usr/bin/env bash
# scripts/release.sh, as a support engineer runs it on a fresh clone of one commit: it makes the
# tool's zip and the reader's, the reader's Linux tarball and SHA256SUMS that sha256sum -c
# accepts, each with the files its user needs in a fixed order, time and permissions; the
# programs are stripped and name no folder of the machine that built them; the reader's exe has
# the tool's PE flags and a version resource, its Linux build takes only the C library and Nettle
# from the system, as its README and notices say, and reads a returned folder and zip; the
# release says that it is unsigned. Another build of the commit in another
# folder, minutes apart, gives the same programs, and the zips and the tarball are made again
# byte for byte. That other build is the one this test belongs to (TEST_EXE and TEST_READER,
# built in the source folder's build folder) when the source folder holds no uncommitted change;
# else a second fresh clone, in a folder of another length, makes its release. Then one is
# signed with a throwaway certificate: both signatures verify, the release no longer says
# unsigned, and the certificate's password appears nowhere: not in the output, not on any
# command line. The signed exes are copied to SIGNED_COPY and DiagnosticSummary.exe beside it
# for signed_release_test.sh, which runs them under Wine: this test runs no Windows program, so
# it needs no Wine prefix.
# The commit is the source folder's tracked files as they are now (git stash create), so that
# uncommitted changes are tested too.
# Usage: release_test.sh SOURCE VERSION SIGNED_COPY [TEST_EXE TEST_READER]
#   (VERSION: the project's, e.g. 1.0.0)
set -uo pipefail
source_dir=$(cd "$1" && pwd)
version=$2
signed_copy=$3
test_exe=${4:-}
test_reader=${5:-}
signed_reader="$(dirname "$signed_copy")/DiagnosticSummary.exe"
rm -f "$signed_copy" "$signed_reader"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/elf_hardening.sh"
for program in git zip unzip zipinfo tar sha256sum strings openssl osslsigncode wrestool readelf objdump; do
  command -v "$program" >/dev/null || { echo "FAIL: $program is missing (see scripts/setup.sh)"; exit 1; }
done
name="DiagnosticApp-$version"
zip_name="$name-win64.zip"
reader="DiagnosticSummary-$version"
reader_zip="$reader-win64.zip"
linux="DiagnosticSummary-$version-linux-x86_64"
tarball="$linux.tar.gz"

commit=$(git -C "$source_dir" -c user.name=release-test -c user.email=release-test@localhost stash create) || { echo "FAIL: $source_dir is no git checkout"; exit 1; }
committed=0
[ -n "$commit" ] || { commit=$(git -C "$source_dir" rev-parse HEAD); committed=1; }
deps=$(realpath "$source_dir/build/deps")

# clone DIR: a fresh clone of the commit in DIR, with the dependencies the set-up fetched.
clone() {
  git clone -q --shared --no-checkout "$source_dir" "$1" && git -C "$1" checkout -q --detach "$commit" &&
    mkdir -p "$1/build" && ln -s "$deps" "$1/build/deps"
}

# release DIR NAME [ARG...]: runs the clone's release script; its output in $scratch/NAME.out.
release() {
  local dir=$1 label=$2
  shift 2
  (cd "$dir" && bash scripts/release.sh "$@") >"$scratch/$label.out" 2>&1
}

first="$scratch/first"
second="$scratch/second/a-folder-of-another-length"
clone "$first" || { echo "FAIL: cannot clone $commit"; exit 1; }
epoch=$(git -C "$first" log -1 --format=%ct)

# --- The first release.
if ! release "$first" first; then
  cat "$scratch/first.out"
  echo "FAIL: the release failed in $first"
  exit 1
fi
dist="$first/dist"
grep -q '^release: UNSIGNED: ' "$scratch/first.out" ||
  fail "the unsigned release does not say so: $(tail -n 3 "$scratch/first.out")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c does not accept SHA256SUMS"
listed=$(cut -d' ' -f3- "$dist/SHA256SUMS")
expected=$(printf '%s\n' "$zip_name" "$name/DiagnosticApp.exe" "$reader_zip" "$reader/DiagnosticSummary.exe" \
  "$tarball" "$linux/DiagnosticSummary")
[ "$listed" = "$expected" ] || fail "SHA256SUMS lists"$'\n'"$listed"
(cd "$dist" && grep -F "$reader_zip" SHA256SUMS | sha256sum --quiet -c) || fail "sha256sum -c does not accept the reader's zip"

# Each zip: one folder, three files, in this order; read-only for group and others; all at the
# commit's time (the zip keeps local time in even seconds, an odd one rounded up: read in UTC).
moment=$(TZ=UTC date -d "@$((epoch + epoch % 2))" +%Y%m%d.%H%M%S)
mkdir "$scratch/unzipped"
for pair in "$name DiagnosticApp.exe" "$reader DiagnosticSummary.exe"; do
  read -r folder exe_name <<<"$pair"
  entries=$(zipinfo -1 "$dist/$folder-win64.zip")
  expected="$folder/"$'\n'"$folder/$exe_name"$'\n'"$folder/README.txt"$'\n'"$folder/THIRD-PARTY-NOTICES.txt"
  [ "$entries" = "$expected" ] || fail "$folder-win64.zip holds"$'\n'"$entries"$'\n'"expected"$'\n'"$expected"
  while read -r permissions _ _ _ _ _ when entry; do
    case $entry in
      */) [ "$permissions" = drwxr-xr-x ] || fail "$entry has permissions $permissions" ;;
      *) [ "$permissions" = -rw-r--r-- ] || fail "$entry has permissions $permissions" ;;
    esac
    [ "$when" = "$moment" ] || fail "$entry is dated $when, expected the commit's $moment"
  done < <(TZ=UTC zipinfo -T "$dist/$folder-win64.zip" | grep "$folder/")
  unzip -q "$dist/$folder-win64.zip" -d "$scratch/unzipped"
  for file in "$exe_name" README.txt THIRD-PARTY-NOTICES.txt; do
    cmp -s "$scratch/unzipped/$folder/$file" "$dist/$folder/$file" || fail "$folder/$file in the zip is not the one beside it"
  done
done

# README.txt for the user: Windows line ends, the version, the options, where the files are,
# what they hold and that the window closes by itself.
readme="$dist/$name/README.txt"
lines=$(wc -l <"$readme")
crlf_lines=$(grep -c $'\r$' "$readme")
[ "$lines" -gt 0 ] && [ "$crlf_lines" -eq "$lines" ] || fail "README.txt: $crlf_lines of $lines lines end in CRLF"
for text in "DiagnosticApp $version" "%LOCALAPPDATA%\\TavrinDesk\\logs" DiagnosticApp.log netstat1.log \
  netstat4.log "--zmq_sub_port" "--zmq_req_port" "closes by itself" "process id" "routing table" \
  "firewall" "replaced by each run" "never creates this folder"; do
  grep -qF -- "$text" "$readme" || fail "README.txt does not say \"$text\""
done
grep -q '@[A-Z]*@' "$readme" && fail "README.txt has an unfilled placeholder"
# Its folder is where Explorer's Extract All puts the exe: in a folder named after the zip, the
# zip's own folder inside it.
grep -qF "\\${zip_name%.zip}\\$(zipinfo -1 "$dist/$zip_name" | cut -d/ -f1 | sort -u)"$'\r' "$readme" ||
  fail "README.txt does not name the folder Extract All makes, ${zip_name%.zip}\\$name"
for notices in "$dist/$name/THIRD-PARTY-NOTICES.txt" "$dist/$reader/THIRD-PARTY-NOTICES.txt"; do
  notices_lines=$(wc -l <"$notices")
  [ "$(grep -c $'\r$' "$notices")" -eq "$notices_lines" ] || fail "$notices has lines without CRLF"
done

# The reader's README for support: Windows line ends, the version, how to run it and its options,
# the verdicts, where the replies' words are kept, the exit codes, that it only reads; the folder that
# Extract All makes.
readme="$dist/$reader/README.txt"
lines=$(wc -l <"$readme")
crlf_lines=$(grep -c $'\r$' "$readme")
[ "$lines" -gt 0 ] && [ "$crlf_lines" -eq "$lines" ] || fail "the reader's README.txt: $crlf_lines of $lines lines end in CRLF"
for text in "DiagnosticSummary $version" "$reader-win64\\$reader" "Command Prompt" \
  "drop the customer's folder or zip on DiagnosticSummary.exe" "--sub-port" "--req-port" "--json" \
  "--runs N" "--full" "--version" ".7z, .tar, .tar.gz" "greeting " "refused " "not probed" \
  "port-refused" "client-not-found" "summary/decide/reply_words.cpp" "--language L" "Exit codes" \
  "sends nothing anywhere" \
  "./DiagnosticSummary" "THIRD-PARTY-NOTICES.txt"; do
  grep -qF -- "$text" "$readme" || fail "the reader's README.txt does not say \"$text\""
done
grep -q '@[A-Z]*@' "$readme" && fail "the reader's README.txt has an unfilled placeholder"
# It reads in any console and editor: no line wider than 80 columns.
wide=$(tr -d '\r' <"$readme" | awk 'length($0) > 80' | head -n 1)
[ -z "$wide" ] || fail "the reader's README.txt has a line over 80 columns: $wide"
# The reader's notices name the archive library and zlib.
for text in "Third-party software in DiagnosticSummary.exe" ". libarchive 3." ". zlib 1." "Linked from: libarchive.a"; do
  grep -qF "$text" "$dist/$reader/THIRD-PARTY-NOTICES.txt" || fail "the reader's notices do not say \"$text\""
done

# The exes: stripped, no debug sections, and no folder of this machine in them, as ASCII or UTF-16
# text. The reader's has the tool's PE flags and a version resource and manifest.
for exe in "$dist/$name/DiagnosticApp.exe" "$dist/$reader/DiagnosticSummary.exe"; do
  exe_name=$(basename "$exe")
  symbols=$(x86_64-w64-mingw32-objdump -t "$exe" 2>&1)
  [[ $symbols == *"no symbols"* ]] || fail "$exe_name has a symbol table: $(head -c 300 <<<"$symbols")"
  sections=$(x86_64-w64-mingw32-objdump -h "$exe" | grep -c '\.debug')
  [ "$sections" -eq 0 ] || fail "$exe_name has $sections debug sections"
  headers=$(x86_64-w64-mingw32-objdump -p "$exe")
  for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
    grep -qE "^[[:space:]]+$flag\$" <<<"$headers" || fail "$exe_name: the header lacks $flag"
  done
  resources=$(wrestool -l "$exe" | sed 's/ --language=.*//' | sort)
  [ "$resources" = $'--type=16 --name=1\n--type=24 --name=1' ] || fail "$exe_name has the resources"$'\n'"$resources"
  strings -a "$exe" >"$scratch/strings"
  strings -a -el "$exe" >>"$scratch/strings"
  for folder in "$scratch" "$source_dir" "$deps" "$HOME"; do
    grep -qF "$folder" "$scratch/strings" && fail "$exe_name holds the build machine's folder $folder"
  done
done

# --- The reader for Linux: one folder, its three files in this order, executable only the
# program, owned by root, at the commit's time; position-independent, stripped, and linked
# statically but for the C library and Nettle, whose LGPL lets the user replace them; the same
# README as the zip's with Linux line ends; notices of its own link that name those two; it reads
# a folder and a zip.
entries=$(TZ=UTC tar -tzvf "$dist/$tarball" --numeric-owner --full-time | awk '{ print $1, $2, $4, $5, $6 }')
when=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
expected=$(printf '%s\n' "drwxr-xr-x 0/0 $when $linux/" "-rwxr-xr-x 0/0 $when $linux/DiagnosticSummary" \
  "-rw-r--r-- 0/0 $when $linux/README.txt" "-rw-r--r-- 0/0 $when $linux/THIRD-PARTY-NOTICES.txt")
[ "$entries" = "$expected" ] ||
  fail "$tarball holds"$'\n'"$entries"$'\n'"expected"$'\n'"$expected"
mkdir "$scratch/untarred"
tar -xzf "$dist/$tarball" -C "$scratch/untarred"
for file in DiagnosticSummary README.txt THIRD-PARTY-NOTICES.txt; do
  cmp -s "$scratch/untarred/$linux/$file" "$dist/$linux/$file" || fail "$linux/$file in the tarball is not the one beside it"
done
linux_reader="$dist/$linux/DiagnosticSummary"
needed=$(readelf -dW "$linux_reader" | sed -n 's/.*(NEEDED) *Shared library: \[\(.*\)\]$/\1/p' | sort | paste -sd' ')
[ "$needed" = "ld-linux-x86-64.so.2 libc.so.6 libnettle.so.8" ] ||
  fail "the Linux reader needs the shared libraries \"$needed\", expected glibc's and Nettle's only"
[[ $(readelf -lW "$linux_reader") == *"[Requesting program interpreter: /lib64/ld-linux-x86-64.so.2]"* ]] ||
  fail "the Linux reader does not start through glibc's loader"
# The newest glibc it needs is the one its README and notices name (a newer Debian would raise it).
newest_glibc=$(objdump -T "$linux_reader" | grep -o 'GLIBC_[0-9.]*' | sort -uV | tail -n 1)
[ "$newest_glibc" = GLIBC_2.36 ] || fail "the Linux reader needs $newest_glibc, its README says glibc 2.36"
[[ $(readelf -hW "$linux_reader") == *"DYN (Position-Independent Executable file)"* ]] ||
  fail "the Linux reader is not position-independent"
[[ $(readelf -SW "$linux_reader") != *" .symtab "* ]] || fail "the Linux reader has a symbol table"
check_elf_hardening "$linux_reader"
tr -d '\r' <"$readme" | cmp -s - "$dist/$linux/README.txt" ||
  fail "the Linux README.txt is not the zip's with Linux line ends"
grep -q $'\r' "$dist/$linux/README.txt" "$dist/$linux/THIRD-PARTY-NOTICES.txt" && fail "the Linux texts have CRLF line ends"
grep -qF "C library, glibc 2.36 or newer, and Nettle (libnettle.so.8" <<<"$(tr -s ' \n' ' ' <"$dist/$linux/README.txt")" ||
  fail "the Linux README.txt does not name the shared libraries the reader needs"
for text in "Third-party software in DiagnosticSummary" ". GNU C Library 2." ". libarchive 3." ". zlib 1." \
  "Linked from: libarchive.a" "Debian packages: libarchive-dev 3." "Linked from: Scrt1.o crti.o crtn.o" \
  "  libnettle.so.8, version NETTLE_8 or newer (Debian's libnettle8)" \
  "  libc.so.6, version GLIBC_2.36 or newer (Debian's libc6)" \
  "  ld-linux-x86-64.so.2, version GLIBC_2.3 or newer (Debian's libc6)"; do
  grep -qF "$text" "$dist/$linux/THIRD-PARTY-NOTICES.txt" || fail "the Linux reader's notices do not say \"$text\""
done
# Nettle and the C library stay shared: no section says the program was linked from their files.
grep -qE "Linked from: .*(libnettle|libc\.a|libc\.so|libm)" "$dist/$linux/THIRD-PARTY-NOTICES.txt" &&
  fail "the Linux reader's notices say a shared library was linked into it"
grep -qF "DiagnosticSummary.exe" "$dist/$linux/THIRD-PARTY-NOTICES.txt" && fail "the Linux reader's notices name the exe"
commit_short=$(git -C "$first" rev-parse --short=7 HEAD)
[ "$("$linux_reader" --version)" = "DiagnosticSummary $version+$commit_short" ] ||
  fail "the Linux reader's --version says \"$("$linux_reader" --version 2>&1 | head -c 200)\""
report=$("$linux_reader" "$source_dir/summary/testing/folders/client-desk" 2>&1)
[[ $report == "Newest run: 1 of 1, started "*"client: found in C:\Program Files\Tavrin Desk"* ]] ||
  fail "the Linux reader does not report a returned folder: $(head -c 300 <<<"$report")"
report=$("$linux_reader" "$source_dir/summary/testing/zips/greeting-lzma.zip" 2>&1)
[[ $report == "Newest run: 1 of 1, started "*"client: found in C:\Program Files (x86)\Tavrin Desk"* ]] ||
  fail "the Linux reader does not report a returned zip: $(head -c 300 <<<"$report")"
strings -a "$linux_reader" >"$scratch/strings"
for folder in "$scratch" "$source_dir" "$deps" "$HOME"; do
  grep -qF "$folder" "$scratch/strings" && fail "the Linux reader holds the build machine's folder $folder"
done

# --- The same bytes from another build of the commit, in another folder, some minutes later.
if [ "$committed" = 1 ] && [ -n "$test_exe" ]; then
  # This build's exe is of the same commit: no tracked file differs from it.
  cmp -s "$test_exe" "$dist/$name/DiagnosticApp.exe" ||
    fail "the exe differs from $test_exe, this build's of the same commit (is that build current?)"
  [ -z "$test_reader" ] || cmp -s "$test_reader" "$dist/$reader/DiagnosticSummary.exe" ||
    fail "the reader's exe differs from $test_reader, this build's of the same commit"
  mkdir "$scratch/first-dist" && cp "$dist/$zip_name" "$dist/$reader_zip" "$dist/$tarball" "$dist/SHA256SUMS" "$scratch/first-dist/"
  if release "$first" again; then
    for file in "$zip_name" "$reader_zip" "$tarball" SHA256SUMS; do
      cmp -s "$scratch/first-dist/$file" "$dist/$file" || fail "$file differs when made again"
    done
  else
    cat "$scratch/again.out"
    fail "the release failed when made again in $first"
  fi
  signer=$first
else
  clone "$second" || { echo "FAIL: cannot clone $commit"; exit 1; }
  if release "$second" second; then
    for file in "$zip_name" "$name/DiagnosticApp.exe" "$reader_zip" "$reader/DiagnosticSummary.exe" \
      "$tarball" "$linux/DiagnosticSummary" SHA256SUMS; do
      cmp -s "$dist/$file" "$second/dist/$file" || fail "$file differs between the two releases"
    done
  else
    cat "$scratch/second.out"
    fail "the release failed in $second"
  fi
  signer=$second
fi

# --- Signing, with a throwaway self-signed code-signing certificate whose key has a password.
# osslsigncode is wrapped so that every command line it is started with is kept.
password="pw-$(openssl rand -hex 12)"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=DiagnosticApp test signer" \
  -addext extendedKeyUsage=codeSigning -keyout "$scratch/key.pem" -out "$scratch/cert.pem" 2>/dev/null
CERT_PASSWORD=$password openssl pkcs12 -export -inkey "$scratch/key.pem" -in "$scratch/cert.pem" \
  -out "$scratch/cert.pfx" -passout env:CERT_PASSWORD
mkdir "$scratch/bin"
cat >"$scratch/bin/osslsigncode" <<WRAPPER
#!/bin/sh
printf '%s\n' "\$*" >>"$scratch/osslsigncode.args"
exec $(command -v osslsigncode) "\$@"
WRAPPER
chmod +x "$scratch/bin/osslsigncode"
unsigned=$(sha256sum <"$signer/dist/$name/DiagnosticApp.exe")
unsigned_reader=$(sha256sum <"$signer/dist/$reader/DiagnosticSummary.exe")

DIAGNOSTICAPP_SIGN_PASSWORD="wrong-$password" PATH="$scratch/bin:$PATH" release "$signer" wrong --sign "$scratch/cert.pfx" &&
  fail "the release went on with a wrong password"
grep -q "signing DiagnosticApp.exe failed" "$scratch/wrong.out" || fail "with a wrong password the release does not say signing failed"

if DIAGNOSTICAPP_SIGN_PASSWORD=$password PATH="$scratch/bin:$PATH" release "$signer" signed --sign "$scratch/cert.pfx"; then
  signed="$signer/dist/$name/DiagnosticApp.exe"
  signed_summary="$signer/dist/$reader/DiagnosticSummary.exe"
  grep -q UNSIGNED "$scratch/signed.out" && fail "the signed release says that it is unsigned"
  [ "$(sha256sum <"$signed")" != "$unsigned" ] || fail "the signed exe is the unsigned one"
  [ "$(sha256sum <"$signed_summary")" != "$unsigned_reader" ] || fail "the signed reader is the unsigned one"
  for exe in "$signed" "$signed_summary"; do
    osslsigncode verify -CAfile "$scratch/cert.pem" -in "$exe" >"$scratch/verify.out" 2>&1 ||
      fail "osslsigncode verify does not accept the signed $(basename "$exe"): $(cat "$scratch/verify.out")"
  done
  (cd "$signer/dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold the signed files"
  unzip -p "$signer/dist/$zip_name" "$name/DiagnosticApp.exe" | cmp -s - "$signed" ||
    fail "the zip does not hold the signed exe"
  unzip -p "$signer/dist/$reader_zip" "$reader/DiagnosticSummary.exe" | cmp -s - "$signed_summary" ||
    fail "the reader's zip does not hold the signed reader"
  mkdir -p "$(dirname "$signed_copy")" && cp "$signed" "$signed_copy" && cp "$signed_summary" "$signed_reader" ||
    fail "cannot copy the signed exes to $(dirname "$signed_copy")"
else
  cat "$scratch/signed.out"
  fail "the signed release failed"
fi
[ -s "$scratch/osslsigncode.args" ] || fail "osslsigncode never ran"
for output in "$scratch/wrong.out" "$scratch/signed.out" "$scratch/osslsigncode.args"; do
  grep -qF -- "$password" "$output" && fail "the password appears in $(basename "$output")"
done

digest=$(sha256sum <"$dist/$zip_name" | cut -c1-16)
reader_digest=$(sha256sum <"$dist/$reader_zip" | cut -c1-16)
tarball_digest=$(sha256sum <"$dist/$tarball" | cut -c1-16)
finish release "$zip_name ($digest...), $reader_zip ($reader_digest...) and $tarball ($tarball_digest...) reproducible, signed and verified"
