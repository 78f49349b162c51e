#!/usr/bin/env bash
# Writes the third-party notices of an exe from its link map (ld's -Map): every archive that the
# link took a member from and every object it loaded from outside the build, each found in
# notices.tsv (beside this script) by the Debian package that ships it or by its place in the
# build; then, for each component, the files it was linked from and its licence text. Anything in
# the link without a row stops it with the file named, and OUTPUT is not written: a newly linked
# library needs its notice before the exe ships.
# Usage: notices.sh MAP BUILD_DIR OUTPUT [G3LOG_PREFIX]
#   G3LOG_PREFIX: where the installed g3log of the build lives; its archives are installed:FILE.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
map=$1
build=$(cd "$2" && pwd)
output=$3
g3log_prefix=${4:-}
[ -n "$g3log_prefix" ] && g3log_prefix=$(cd "$g3log_prefix" && pwd)
table="$here/notices.tsv"

die() {
  echo "notices: $*" >&2
  exit 1
}
[ -s "$map" ] || die "no link map at $map"
grep -q '^Archive member included' "$map" || die "$map is not a link map (no archive members)"

# The inputs: archives that gave a member (the first section of the map), and objects loaded by
# path (LOAD lines). The build's own objects are compiled from this repository.
inputs=$(awk '
  /^Archive member included/ { members = 1; next }
  members && /^(Allocating common symbols|Discarded input sections|Memory Configuration)/ { members = 0 }
  members && /^[^ \t]/ && match($0, /\.a\(/) { print substr($0, 1, RSTART + 1) }
  /^LOAD / { path = substr($0, 6); if (path !~ /\.a$/) print path }
' "$map" | sort -u)

# key_of PATH: the row key of one input, or nothing for the build's own objects.
key_of() {
  local path=$1 absolute package
  case $path in
    /*) absolute=$(realpath -ms "$path") ;;
    *) absolute=$(realpath -ms "$build/$path") ;;
  esac
  if [[ $absolute == "$build"/* ]]; then
    [[ $absolute == *.a ]] && echo "built:${absolute#"$build"/}"
    return 0
  fi
  if [ -n "$g3log_prefix" ] && [[ $absolute == "$g3log_prefix"/* ]]; then
    echo "installed:$(basename "$absolute")"
    return 0
  fi
  # A path that only symbolic links make the package's: try it as written, then resolved.
  package=$(dpkg-query -S "$absolute" 2>/dev/null || dpkg-query -S "$(realpath -m "$absolute")" 2>/dev/null)
  package=${package%%:*}
  package=${package%%,*}
  if [ -n "$package" ]; then
    echo "package:$package"
  else
    echo "unknown:$absolute"
  fi
}

declare -A component_of text_of files_of
while IFS=$'\t' read -r key component text; do
  [[ -z $key || $key == \#* ]] && continue
  component_of[$key]=$component
  text_of[$key]=$text
done <"$table"

order=()  # components in the order of the table's first row for each
declare -A seen=() missing=()
while IFS= read -r input; do
  [ -n "$input" ] || continue
  key=$(key_of "$input")
  [ -n "$key" ] || continue
  if [ -z "${component_of[$key]+set}" ]; then
    missing["$key ($input)"]=1
    continue
  fi
  component=${component_of[$key]}
  [ "$component" = - ] && continue
  files_of[$component]+="${files_of[$component]:+ }$(basename "$input")"
  seen[$component]=1
done <<<"$inputs"

if [ ${#missing[@]} -gt 0 ]; then
  {
    echo "notices: linked into the exe, but with no row in $table:"
    printf '  %s\n' "${!missing[@]}" | sort
  } >&2
  exit 1
fi

while IFS=$'\t' read -r key component text; do
  [[ -z $key || $key == \#* || $component == - ]] && continue
  [ -n "${seen[$component]:-}" ] || continue
  [[ " ${order[*]} " == *" $key "* ]] && continue
  already=0
  for k in "${order[@]}"; do [ "${component_of[$k]}" = "$component" ] && already=1; done
  [ "$already" -eq 0 ] && order+=("$key")
done <"$table"

# licence_text TEXT: the text a row names.
licence_text() {
  local text=$1 file name
  [ "$text" = - ] && return 0
  file=${text%%#*}
  [ -r "$file" ] || die "licence text $file is missing (is its package installed?)"
  if [[ $text == *#* ]]; then
    name=${text#*#}
    awk -v name="$name" '
      BEGIN { RS = "" }
      $0 ~ "^License: " name "\n" { print; found = 1 }
      END { exit !found }
    ' "$file" || die "no paragraph \"License: $name\" in $file"
  else
    cat "$file"
  fi
}

trap 'rm -f "$output.new"' EXIT
rule='========================================================================'
{
  echo "Third-party software in DiagnosticApp.exe"
  echo
  echo "DiagnosticApp.exe contains the following third-party software, linked into it"
  echo "statically. For each: what it is, the library files it was linked from, and its"
  echo "copyright and licence as Debian ships them."
  number=0
  for key in "${order[@]}"; do
    component=${component_of[$key]}
    number=$((number + 1))
    echo
    echo "$rule"
    echo "$number. $component"
    echo "   Linked from: $(tr ' ' '\n' <<<"${files_of[$component]}" | sort -u | paste -sd' ')"
    echo "$rule"
    if [ "${text_of[$key]}" != - ]; then
      echo
      licence_text "${text_of[$key]}" || exit 1
    fi
  done
} >"$output.new" || { rm -f "$output.new"; exit 1; }
mv "$output.new" "$output"
