#!/usr/bin/env bash
# The release's third-party notices come from the exe's link map: they open by naming what is
# linked, then every third-party library in the link is named, with the version of the package it
# came from and its licence text, and the project's own archives are not; every licence text of
# /usr/share/common-licenses that those texts refer to is included, since Windows has no such
# folder. A library in the link that release/notices.tsv does not know, or a licence text that is
# missing, stops it, naming what is missing, and writes no notices.
# Usage: release_notices_test.sh MAP BUILD_DIR [G3LOG_PREFIX]   (the Windows build's link map and
#        build folder, and where the installed g3log it was built on lives, if it was)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
notices="$here/../release/notices.py"
map=$1
build=$2
prefix=()  # the installed g3log, if any, for notices.py
[ $# -ge 3 ] && prefix=("$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# --- The link as it is.
if python3 "$notices" "$map" "$build" "$scratch/notices.txt" "${prefix[@]}" 2>"$scratch/stderr"; then
  text=$(cat "$scratch/notices.txt")
  flat=$(tr -s ' \n' ' ' <<<"$text")  # for texts that a line break may split
  # Each component with the files it came from, and a line of its licence text.
  while IFS='|' read -r what expected; do
    [[ $flat == *"$expected"* ]] || fail "the notices lack $what: \"$expected\""
  done <<'EXPECTED'
mingw-w64|1. mingw-w64 10.0.0 (the C runtime, winpthreads and the Windows import libraries)
mingw-w64's winpthreads|libpthread.a
mingw-w64's licence|2. Redistributions in binary form must reproduce the accompanying
winpthreads' own copyright|Files: mingw-w64-libraries/winpthreads/*
GCC's runtime|2. GCC 12.2.0 runtime libraries (libgcc, libstdc++, libssp), under the GCC Runtime Library Exception
the GCC runtime's packages|Debian packages: g++-mingw-w64-x86-64-posix 12.2.0-
why the GCC runtime's text says gcc-9|still speaks of gcc-9; the libraries linked are those of GCC 12.2.0
libstdc++|libstdc++.a
libgcc|libgcc.a
libssp, which the stack protector links|libssp.a
the runtime library exception|GCC RUNTIME LIBRARY EXCEPTION
Boost|3. Boost 1.74 (Boost.ProgramOptions, and the header-only Boost libraries compiled into the exe)
Boost.ProgramOptions' archive|libboost_program_options.a
Boost's licence|Boost Software License - Version 1.0 - August 17th, 2003
the GPL's version 3 and its link|GPL-3, referred to above as /usr/share/common-licenses/GPL-3 and /usr/share/common-licenses/GPL
the LGPL's link|LGPL-3, referred to above as /usr/share/common-licenses/LGPL
EXPECTED
  # The opening, before the first section: what is linked, that the copyright files follow as
  # Debian ships them and cover more than is linked, and where the referenced licences are.
  opening=${flat%%=====*}
  for expected in "1. mingw-w64 10.0.0" "2. GCC 12.2.0 runtime libraries" "3. Boost 1.74" \
    "copyright file as Debian ships it" "only the library files named under \"Linked from\" are" \
    "follows at the end of this file"; do
    [[ $opening == *"$expected"* ]] || fail "the opening does not say \"$expected\": $opening"
  done
  # Each licence text the copyright files refer to is there in full, once.
  for licence in GPL-2 GPL-3 LGPL-2 LGPL-2.1 LGPL-3 GFDL-1.2 Artistic; do
    [[ $text == *"$(cat "/usr/share/common-licenses/$licence")"* ]] ||
      fail "the notices lack the full text of $licence"
    count=$(grep -c "^$licence, referred to above as" <<<"$text")
    [ "$count" -eq 1 ] || fail "$licence has $count sections, expected 1"
  done
  # The GCC runtime is one component, though two packages ship its archives; the project's own
  # archives need no notice.
  count=$(grep -c '^[0-9]*\. GCC 12.2.0 runtime libraries' <<<"$text")
  [ "$count" -eq 1 ] || fail "the GCC runtime has $count sections, expected 1"
  own=(libdiagnostics.a libtavringeneric.a)
  if [ ${#prefix[@]} -eq 0 ]; then
    own+=(libg3log.a)  # the stand-in
  else
    [[ $text == *"g3log (https://github.com/KjellKod/g3log)"*libg3log.a* ]] ||
      fail "the notices lack the installed g3log"
  fi
  for archive in "${own[@]}"; do
    [[ $text != *"$archive"* ]] || fail "the notices name the project's own $archive"
  done
else
  fail "no notices for the link as it is: $(cat "$scratch/stderr")"
fi

# --- A library in the link without a row: each stops it, named, and nothing is written. Each case:
# the line added to the map (an archive member in the map's first section, or a loaded object),
# and the name the error must show.
while IFS='|' read -r line named; do
  awk -v extra="$line" '
    { print }
    /^Archive member included/ && extra !~ /^LOAD / { getline; print; print extra }
  ' "$map" >"$scratch/map"
  [[ $line == LOAD* ]] && echo "$line" >>"$scratch/map"
  rm -f "$scratch/out.txt"
  if python3 "$notices" "$scratch/map" "$build" "$scratch/out.txt" "${prefix[@]}" 2>"$scratch/stderr"; then
    fail "with \"$line\" in the link the notices were made"
  elif ! grep -qF "$named" "$scratch/stderr"; then
    fail "with \"$line\" in the link the error does not name $named: $(cat "$scratch/stderr")"
  fi
  [ ! -e "$scratch/out.txt" ] || fail "with \"$line\" in the link a notices file was written"
done <<'CASES'
/usr/lib/x86_64-linux-gnu/libgtest.a(gtest-all.cc.o)|package:libgtest-dev
tool/libextra.a(extra.cpp.obj)|built:tool/libextra.a
/opt/elsewhere/libfoo.a(foo.o)|unknown:/opt/elsewhere/libfoo.a
LOAD /opt/elsewhere/startup.o|unknown:/opt/elsewhere/startup.o
CASES

# --- A licence text that a copyright file refers to but that is missing stops it, named. The
# script is run beside a table whose Boost row takes a text that refers to such a file.
mkdir "$scratch/release"
cp "$notices" "$scratch/release/notices.py"
printf 'License: BSL-1.0\n See /usr/share/common-licenses/No-Such-Licence-1.0 for the terms.\n' >"$scratch/copyright"
awk -F'\t' -v OFS='\t' -v text="$scratch/copyright#BSL-1.0" '$1 == "built:libboost_program_options.a" { $3 = text } { print }' \
  "$here/../release/notices.tsv" >"$scratch/release/notices.tsv"
rm -f "$scratch/out.txt"
if python3 "$scratch/release/notices.py" "$map" "$build" "$scratch/out.txt" "${prefix[@]}" 2>"$scratch/stderr"; then
  fail "with a missing licence text referred to the notices were made"
elif ! grep -qF "/usr/share/common-licenses/No-Such-Licence-1.0" "$scratch/stderr"; then
  fail "a missing licence text referred to is not named: $(cat "$scratch/stderr")"
fi
[ ! -e "$scratch/out.txt" ] || fail "with a missing licence text referred to a notices file was written"

finish release_notices
