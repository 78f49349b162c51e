#!/usr/bin/env bash
# The reader's third-party notices, from its link map like the tool's: they are headed by the
# reader's own name and name the archive library with the compressors it reads through and zlib,
# each with its version and licence text (their numbers move when an installed g3log is named
# too); those built by scripts/setup.sh from Debian's source packages are found by their place
# among the build's dependencies, with the source package's version; the reader's own archives
# are not named. An archive of the dependencies without a row stops it, named, and writes no
# notices.
# Usage: reader_notices_test.sh MAP BUILD_DIR [G3LOG_PREFIX]   (the Windows build's link map of the
#        reader, and where the installed g3log it was built on lives, if it was)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
notices="$here/../release/notices.py"
map=$1
build=$2
prefix=()
[ $# -ge 3 ] && prefix=("$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$here/checks.sh"

if python3 "$notices" "$map" "$build" "$scratch/notices.txt" "${prefix[@]}" 2>"$scratch/stderr"; then
  text=$(cat "$scratch/notices.txt")
  flat=$(tr -s ' \n' ' ' <<<"$text")
  while IFS='|' read -r what expected; do
    [[ $flat == *"$expected"* ]] || fail "the notices lack $what: \"$expected\""
  done <<'EXPECTED'
the reader's name|Third-party software in DiagnosticSummary.exe DiagnosticSummary.exe is linked statically
zlib|. zlib 1.2.13
zlib's archive and package|Linked from: libz.a Debian packages: libz-mingw-w64-dev 1.2.13
zlib's licence|This software is provided 'as-is', without any express or implied
libarchive|. libarchive 3.6.2 (reading zip, 7z, tar and rar, through gzip, bzip2 and xz)
libarchive's source package|Linked from: libarchive.a Debian source package: libarchive 3.6.2-
where libarchive's text comes from|Debian's debian/copyright of the libarchive source package, in full
libarchive's copyright|Upstream-Name: libarchive
bzip2|. bzip2 1.0.8 (libbz2, which libarchive reads bzip2 with)
bzip2's source package|Debian source package: bzip2 1.0.8-
bzip2's licence|Copyright: 1996-2010 Julian R Seward
XZ Utils|. XZ Utils 5.4.1 (liblzma, which libarchive reads xz, LZMA and 7z with)
XZ Utils' source package|Debian source package: xz-utils 5.4.1-
why they were built|from Debian's libarchive source package, which has no build for Windows
the runtime, as in the tool|. GCC 12.2.0 runtime libraries (libgcc, libstdc++, libssp)
EXPECTED
  for archive in libsummary.a libsummary_console.a libtavringeneric.a; do
    [[ $text != *"$archive"* ]] || fail "the notices name the project's own $archive"
  done
  [[ $text != *"DiagnosticApp.exe"* ]] || fail "the reader's notices speak of DiagnosticApp.exe"
  if [ ${#prefix[@]} -gt 0 ]; then
    [[ $text == *"g3log (https://github.com/KjellKod/g3log)"*libg3log.a* ]] ||
      fail "the notices lack the installed g3log"
  fi
else
  fail "no notices for the reader's link: $(cat "$scratch/stderr")"
fi

# --- An archive that the dependencies hold but the table does not know stops it, named by its
# place among them.
deps=$(sed -n 's/^DIAGNOSTICAPP_DEPS:PATH=//p' "$build/CMakeCache.txt")
awk -v extra="$deps/mingw-archive/lib/libextra.a(extra.o)" '
  { print }
  /^Archive member included/ { getline; print; print extra }
' "$map" >"$scratch/map"
if python3 "$notices" "$scratch/map" "$build" "$scratch/out.txt" "${prefix[@]}" 2>"$scratch/stderr"; then
  fail "with an unknown archive of the dependencies in the link the notices were made"
elif ! grep -qF "deps:mingw-archive/lib/libextra.a" "$scratch/stderr"; then
  fail "the unknown archive of the dependencies is not named: $(cat "$scratch/stderr")"
fi
[ ! -e "$scratch/out.txt" ] || fail "with an unknown archive of the dependencies a notices file was written"

finish reader_notices
