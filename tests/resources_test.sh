#!/usr/bin/env bash
# The Windows build carries a version resource (what Windows shows under the file's Properties)
# and an application manifest, read back from the built file; and with them it still starts.
# Usage: resources_test.sh TOOL.exe VERSION SOURCE G3LOG [RUNNER...]
#   VERSION: the project's, e.g. 1.0.0; SOURCE: the source folder, whose commit the product version
#   names; G3LOG: stand-in or installed, the g3log the exe is built on
set -u
here=$(cd "$(dirname "$0")" && pwd)
exe=$1
version=$2
source_dir=$3
g3log=$4
shift 4
runner=("$@")
source "$here/tool_environment.sh"
for program in wrestool xmllint iconv; do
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
while IFS='|' read -r key value; do
  pattern=" 0001 $(utf16 "$key") 0000( 0000)? $(utf16 "$value") 0000 "
  [[ $words =~ $pattern ]] || fail "no $key \"$value\" in the version resource"
done <<TEXTS
CompanyName|Tavrin
LegalCopyright|Copyright (C) 2026 Tavrin
ProductName|DiagnosticApp
FileDescription|Tavrin Desk diagnostics collector
ProductVersion|$product_version
FileVersion|$version
OriginalFilename|DiagnosticApp.exe
TEXTS
# The Comments say which g3log the exe is built on: the stand-in, or an installed one by name.
comments=" 0001 $(utf16 Comments) 0000( 0000)? "
stand_in="$comments$(utf16 "g3log stand-in") 0000 "
installed="$comments$(utf16 "g3log ")( [0-9a-f]{4})+ 0000 "
if [ "$g3log" = stand-in ]; then
  [[ $words =~ $stand_in ]] || fail "the Comments in the version resource do not say \"g3log stand-in\""
elif [[ $words =~ $stand_in || ! $words =~ $installed ]]; then
  fail "the Comments in the version resource do not name an installed g3log"
fi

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

# --- With both resources the program still starts: --help prints the options and exits 1.
tool=$exe
run_tool --help
[ "$code" -eq 1 ] || fail "--help exited with $code, expected 1"
cat "$scratch/stdout" "$scratch/stderr" | cmp -s - "$here/help.txt" ||
  fail "--help printed something else than the options"

echo "resources: version $product_version on the g3log $g3log, manifest asInvoker, Windows 10 and 11"
finish resources
