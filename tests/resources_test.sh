#!/usr/bin/env bash
# The Windows build's tool and reader carry a version resource (what Windows shows under the
# file's Properties) and an application manifest, read back from the built file; and with them
# each still starts.
# Usage: resources_test.sh EXE VERSION SOURCE COMMENTS [RUNNER...]
#   EXE: DiagnosticApp.exe or DiagnosticSummary.exe; VERSION: the project's, e.g. 1.0.0; SOURCE:
#   the source folder, whose commit the product version names; COMMENTS: what the Comments name,
#   for the tool stand-in or installed (the g3log it is built on), for the reader
#   archive=INCLUDE_DIR (the libarchive whose archive.h is in INCLUDE_DIR, and mingw's zlib)
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=$1
version=$2
source_dir=$3
comments_kind=$4
shift 4
runner=("$@")
source "$here/tool_environment.sh"
for program in wrestool xmllint iconv x86_64-w64-mingw32-cpp; do
  command -v "$program" >/dev/null || { echo "FAIL: $program is missing (see scripts/setup.sh)"; exit 1; }
done
# Exactly one version resource (type 16) and one manifest (type 24) with id 1, the one Windows
# reads when it creates the process; a second manifest would make the file refuse to start.
listing=$(wrestool -l "$exe" | sed 's/ --language=.*//' | sort)
expected=$'--type=16 --name=1\n--type=24 --name=1'
[ "$listing" = "$expected" ] || fail "resources are"$'\n'"$listing"$'\n'"expected"$'\n'"$expected"

# --- The version resource, as a list of 16-bit and of 32-bit little-endian words in hex.
hex() {  # hex WIDTH: standard input as WIDTH-byte little-endian words in hex, on one line
  od -An -v -tx"$1" --endian=little | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}
utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | hex 2; }
wrestool -x --raw --type=16 --name=1 "$exe" >"$scratch/version" 2>/dev/null
words=" $(hex 2 <"$scratch/version") "
read -r -a dwords <<<"$(hex 4 <"$scratch/version")"

# The fixed-size part: signature 0xFEEF04BD, structure version, then file version and product
# version, each as (major << 16 | minor, patch << 16 | build).
IFS=. read -r major minor patch <<<"$version"
high=$(printf '%04x%04x' "$major" "$minor")
low=$(printf '%04x%04x' "$patch" 0)
fixed=""
for i in "${!dwords[@]}"; do
  [ "${dwords[$i]}" = feef04bd ] && { fixed="${dwords[*]:$i:6}"; break; }
done
if [ -z "$fixed" ]; then
  fail "no fixed file information (signature feef04bd) in the version resource"
else
  read -r _ _ file_high file_low product_high product_low <<<"$fixed"
  [ "$file_high $file_low" = "$high $low" ] ||
    fail "fixed file version is $file_high $file_low, expected $high $low ($version.0)"
  [ "$product_high $product_low" = "$high $low" ] ||
    fail "fixed product version is $product_high $product_low, expected $high $low ($version.0)"
fi

# The product version names the commit of the sources (its first seven hex digits), so that a log
# can be tied to the build that wrote it.
product_version=$version
if commit=$(git -C "$source_dir" rev-parse --verify -q HEAD 2>/dev/null); then
  product_version="$version+${commit:0:7}"
fi

# The texts: each a String entry of type 1 (text), its key, a NUL, padding to 32 bits, the value
# and a NUL.
name=$(basename "$exe" .exe)
case $name in
  DiagnosticApp) description="Tavrin Desk diagnostics collector" ;;
  DiagnosticSummary) description="Reader of returned DiagnosticApp log folders" ;;
  *) fail "no texts known for $name" ;;
esac
while IFS='|' read -r key value; do
  pattern=" 0001 $(utf16 "$key") 0000( 0000)? $(utf16 "$value") 0000 "
  [[ $words =~ $pattern ]] || fail "no $key \"$value\" in the version resource"
done <<TEXTS
CompanyName|Tavrin
LegalCopyright|Copyright (C) 2026 Tavrin
ProductName|$name
FileDescription|$description
ProductVersion|$product_version
FileVersion|$version
OriginalFilename|$name.exe
TEXTS
# The tool's Comments say which g3log it is built on: the stand-in, or an installed one by name;
# the reader's, the libarchive and zlib versions, as their headers give them to the compiler.
comments=" 0001 $(utf16 Comments) 0000( 0000)? "
stand_in="$comments$(utf16 "g3log stand-in") 0000 "
installed="$comments$(utf16 "g3log ")( [0-9a-f]{4})+ 0000 "
case $comments_kind in
  stand-in)
    [[ $words =~ $stand_in ]] || fail "the Comments in the version resource do not say \"g3log stand-in\"" ;;
  installed)
    [[ $words =~ $stand_in || ! $words =~ $installed ]] &&
      fail "the Comments in the version resource do not name an installed g3log" ;;
  archive=*)
    read -r archive_version zlib_version < <(printf '#include <archive.h>\n#include <zlib.h>\nARCHIVE_VERSION_ONLY_STRING ZLIB_VERSION\n' |
      x86_64-w64-mingw32-cpp -P -I "${comments_kind#archive=}" - 2>/dev/null | tail -n 1 | tr -d '"')
    expected="libarchive $archive_version, zlib $zlib_version"
    [[ $expected =~ ^libarchive\ [0-9.]+,\ zlib\ [0-9.]+$ ]] || fail "the headers give no versions: $expected"
    pattern="$comments$(utf16 "$expected") 0000 "
    [[ $words =~ $pattern ]] ||
      fail "the Comments in the version resource do not say \"$expected\"" ;;
  *) fail "COMMENTS is $comments_kind, not stand-in, installed or archive=INCLUDE_DIR" ;;
esac

# Windows shows the texts of the block named after the language and code page that the
# Translation entry (type 0, binary) announces; a block under any other name stays unseen.
pattern=" 0000 $(utf16 Translation) 0000( 0000)? ([0-9a-f]{4}) ([0-9a-f]{4}) "
if [[ $words =~ $pattern ]]; then
  block=$(printf '%s%s' "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}" | tr '[:lower:]' '[:upper:]')
  pattern=" 0001 $(utf16 "$block") 0000 "
  [[ $words =~ $pattern ]] || fail "no string block $block, which the Translation entry names"
else
  fail "no Translation entry in the version resource"
fi

# --- The manifest. Windows refuses to start a program whose manifest is not well-formed XML
# (Wine starts it anyway), and ignores elements outside their namespace.
wrestool -x --raw --type=24 --name=1 "$exe" >"$scratch/manifest" 2>/dev/null
if xmllint --noout "$scratch/manifest"; then
  assembly="/*[local-name()='assembly' and namespace-uri()='urn:schemas-microsoft-com:asm.v1']"
  level=$(xmllint --xpath "string($assembly//*[local-name()='requestedExecutionLevel' and \
namespace-uri()='urn:schemas-microsoft-com:asm.v3']/@level)" "$scratch/manifest" 2>/dev/null)
  [ "$level" = asInvoker ] || fail "requested execution level is \"$level\", expected asInvoker"
  # Windows 10 and Windows 11 share one identifier.
  count=$(xmllint --xpath "count($assembly//*[local-name()='supportedOS' and \
namespace-uri()='urn:schemas-microsoft-com:compatibility.v1']\
[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'])" "$scratch/manifest" 2>/dev/null)
  [ "$count" = 1 ] || fail "the manifest declares Windows 10 and 11 support $count times, expected once"
else
  fail "the manifest is not well-formed XML"
fi

# --- With both resources the program still starts: the tool, given --help, prints the options
# and exits 1; the reader, given --version, prints its version with the commit and exits 0.
tool=$exe
if [ "$name" = DiagnosticApp ]; then
  run_tool --help
  [ "$code" -eq 1 ] || fail "--help exited with $code, expected 1"
  cat "$scratch/stdout" "$scratch/stderr" | cmp -s - "$here/help.txt" ||
    fail "--help printed something else than the options"
else
  run_tool --version
  [ "$code" -eq 0 ] || fail "--version exited with $code, expected 0"
  printf 'DiagnosticSummary %s\n' "$product_version" | cmp -s - "$scratch/stdout" ||
    fail "--version printed \"$(head -c 200 "$scratch/stdout")\", expected \"DiagnosticSummary $product_version\""
  [ ! -s "$scratch/stderr" ] || fail "--version wrote to standard error: $(head -c 200 "$scratch/stderr")"
fi

echo "resources: $name version $product_version ($comments_kind), manifest asInvoker, Windows 10 and 11"
finish resources
