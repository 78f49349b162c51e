#!/usr/bin/env bash
# Writes the third-party notices of an exe from its link map (ld's -Map): every archive that the
# link took a member from and every object it loaded from outside the build, each found in
# notices.tsv (beside this script) by the Debian package that ships it, by its place in the
# build or by its place among the dependencies that scripts/setup.sh built (the build's
# DIAGNOSTICAPP_DEPS); then, for each component, the files it was linked from and its licence
# text, and last every licence text under /usr/share/common-licenses that those texts refer to
# (the user's Windows has no such folder). Anything in the link without a row, or a text that is missing,
# stops it with the file named, and OUTPUT is not written: a newly linked library needs its
# notice before the exe ships. Shared libraries the link loaded are not in the program and need
# no row: the opening names those it needs at run time (from its dynamic section), each with the
# newest symbol version it takes from it and the Debian package that holds it.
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
# The program's name, as the link wrote it: OUTPUT(FILE FORMAT).
program=$(sed -n 's/^OUTPUT(\(.*\) [^ ]*)$/\1/p' "$map" | tail -n 1)
[ -n "$program" ] || die "$map names no output file"
exe=$(basename "$program")
deps=$(sed -n 's/^DIAGNOSTICAPP_DEPS:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null)
[ -n "$deps" ] || die "no DIAGNOSTICAPP_DEPS in $build/CMakeCache.txt"

# The inputs: archives that gave a member (the first section of the map, whose other lines, such
# as GNU ld's notes on IFUNC symbols, name no member), and objects loaded by path (LOAD lines).
# The build's own objects are compiled from this repository. Shared libraries (NAME.so, and
# NAME.so.N that a linker script such as libc.so loads) apart.
inputs=$(awk '
  /^Archive member included/ { members = 1; next }
  members && /^(Allocating common symbols|Discarded input sections|Memory Configuration)/ { members = 0 }
  members && match($0, /^[^ \t]+\.a\(/) { print substr($0, 1, RLENGTH - 1) }
  /^LOAD / { path = substr($0, 6); if (path !~ /\.a$/ && path !~ /\.so(\.[0-9]+)*$/) print path }
' "$map" | sort -u)
shared=$(awk '/^LOAD / { path = substr($0, 6); if (path ~ /\.so(\.[0-9]+)*$/) print path }' "$map" | sort -u)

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
  if [[ $absolute == "$deps"/* ]]; then
    echo "deps:${absolute#"$deps"/}"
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

declare -A component_of text_of note_of files_of packages_of version_of package_version
while IFS=$'\t' read -r key component text note; do
  [[ -z $key || $key == \#* ]] && continue
  component_of[$key]=$component
  text_of[$key]=$text
  note_of[$key]=${note:--}
done <"$table"

order=()  # components in the order of the table's first row for each that is in the link
declare -A seen_key=() missing=()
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
  if [[ $key == package:* ]]; then
    package=${key#package:}
    if [ -z "${package_version[$package]:-}" ]; then
      package_version[$package]=$(dpkg-query -W -f='${Version}' "$package") || die "no version of $package"
      packages_of[$component]+="$package ${package_version[$package]}"$'\n'
    fi
    # The upstream version: without the epoch and the Debian revision.
    version=${package_version[$package]#*:}
    version_of[$component]=${version%-*}
  elif [[ $key == deps:* && ${text_of[$key]} == deps:*/debian/copyright ]]; then
    # Built from a Debian source package: its version is in the changelog beside the copyright.
    source_tree=$deps/${text_of[$key]#deps:}
    source_tree=${source_tree%/debian/copyright}
    if [ -z "${packages_of[$component]:-}" ]; then
      source_package=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Source) &&
        source_version=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Version) ||
        die "no Debian changelog in $source_tree"
      packages_of[$component]="$source_package $source_version"$'\n'
      version=${source_version#*:}
      version_of[$component]=${version%-*}
    fi
  fi
  seen_key[$key]=1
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
  [ -n "${seen_key[$key]:-}" ] || continue
  [[ " ${order[*]} " == *" $key "* ]] && continue
  already=0
  for k in "${order[@]}"; do [ "${component_of[$k]}" = "$component" ] && already=1; done
  [ "$already" -eq 0 ] && order+=("$key")
done <"$table"

# The shared libraries the program needs at run time, one "SONAME<TAB>NEWEST VERSION<TAB>PACKAGE"
# a line in the order of its dynamic section: the newest of the symbol versions it takes from
# the library (what the system's copy must have at least), and the package of the file that the
# link loaded for it.
needs=""
if [ -n "$shared" ]; then
  [[ $program == /* ]] || program=$build/$program
  command -v readelf >/dev/null || die "readelf is missing (binutils)"
  dynamic=$(readelf -dW "$program") || die "cannot read the dynamic section of $program"
  versions=$(readelf -VW "$program") || die "cannot read the symbol versions of $program"
  declare -A file_of=()
  while IFS= read -r path; do
    [[ $path == /* ]] || path=$build/$path
    soname=$(readelf -dW "$path" 2>/dev/null | sed -n 's/.*(SONAME) *Library soname: \[\(.*\)\]$/\1/p')
    [ -n "$soname" ] && file_of[$soname]=$path  # a linker script has none
  done <<<"$shared"
  while IFS= read -r soname; do
    [ -n "$soname" ] || continue
    [ -n "${file_of[$soname]:-}" ] || die "$exe needs $soname, which the link map does not load"
    newest=$(awk -v soname="$soname" '
      / File: / { for (i = 1; i < NF; i++) if ($i == "File:") inside = ($(i + 1) == soname); next }
      inside && / Name: / { for (i = 1; i < NF; i++) if ($i == "Name:") print $(i + 1) }
    ' <<<"$versions" | sort -V | tail -n 1)
    # The file itself, not the development package's link to it (libnettle.so): in the folder as
    # written, which dpkg knows (/lib is a link to /usr/lib), then resolved.
    file=$(realpath -e "${file_of[$soname]}") || die "${file_of[$soname]} is missing"
    package=$(dpkg-query -S "$(dirname "${file_of[$soname]}")/$(basename "$file")" 2>/dev/null ||
      dpkg-query -S "$file" 2>/dev/null) ||
      die "no Debian package holds ${file_of[$soname]} ($soname)"
    package=${package%%:*}
    needs+="$soname"$'\t'"${newest:--}"$'\t'"$package"$'\n'
  done < <(sed -n 's/.*(NEEDED) *Shared library: \[\(.*\)\]$/\1/p' <<<"$dynamic")
fi

# licence_text TEXT: the text a row names.
licence_text() {
  local text=$1 file name
  [ "$text" = - ] && return 0
  file=${text%%#*}
  [[ $file == deps:* ]] && file=$deps/${file#deps:}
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

# with_version TEXT COMPONENT: TEXT with {version} as the upstream version of the component's
# package, so that a heading cannot name another release than the one linked.
with_version() {
  local text=$1
  echo "${text//\{version\}/${version_of[$2]:-}}"
}

# text_source TEXT: where a row's licence text comes from, in words.
text_source() {
  local file=${1%%#*}
  if [[ $file == deps:*/debian/copyright ]]; then
    file=${file%/debian/copyright}
    file="debian/copyright of the ${file##*/} source package"
  fi
  if [[ $1 == *#* ]]; then
    echo "the paragraph \"License: ${1#*#}\" of Debian's $file"
  else
    echo "Debian's $file, in full"
  fi
}

# referenced_licences FILE: each licence text under /usr/share/common-licenses that FILE names, in
# the order of first mention, as "TARGET<TAB>NAME" (TARGET: the file a link such as GPL leads to).
referenced_licences() {
  grep -o '/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]' "$1" | awk '!seen[$0]++' |
    while IFS= read -r name; do
      target=$(realpath -e "$name") || die "licence text $name is missing (is base-files installed?)"
      printf '%s\t%s\n' "$target" "$name"
    done
}

trap 'rm -f "$output.new" "$output.body"' EXIT
rule='========================================================================'
{
  number=0
  for key in "${order[@]}"; do
    component=${component_of[$key]}
    number=$((number + 1))
    echo
    echo "$rule"
    echo "$number. $(with_version "$component" "$component")"
    echo "   Linked from: $(tr ' ' '\n' <<<"${files_of[$component]}" | sort -u | paste -sd' ')"
    if [[ $key == deps:* ]]; then
      [ -z "${packages_of[$component]:-}" ] ||
        echo "   Debian source package: ${packages_of[$component]%$'\n'}"
    elif [ -n "${packages_of[$component]:-}" ]; then
      echo "   Debian packages: $(sort <<<"${packages_of[$component]%$'\n'}" | paste -sd, | sed 's/,/, /g')"
    fi
    [ "${text_of[$key]}" = - ] || echo "   Copyright and licence: $(text_source "${text_of[$key]}")"
    [ "${note_of[$key]}" = - ] || fold -s -w 69 <<<"$(with_version "${note_of[$key]}" "$component")" |
      sed 's/ *$//; s/^/   /'
    echo "$rule"
    if [ "${text_of[$key]}" != - ]; then
      echo
      licence_text "${text_of[$key]}" || exit 1
    fi
  done
} >"$output.body" || exit 1

licences=$(referenced_licences "$output.body") || exit 1
{
  echo "Third-party software in $exe"
  echo
  echo "$exe is linked statically with the following third-party software;"
  echo "nothing else in it comes from a third party:"
  echo
  number=0
  for key in "${order[@]}"; do
    number=$((number + 1))
    echo "  $number. $(with_version "${component_of[$key]}" "${component_of[$key]}")"
  done | fold -s -w 72 | sed 's/ *$//; s/^\([^ ]\)/     \1/'
  echo
  if [ -n "$needs" ]; then
    fold -s -w 78 <<<"At run time $exe also needs these shared libraries of the system, which are \
not part of it and do not come with it (each with the newest symbol version it needs, and the \
Debian package that has it):" | sed 's/ *$//'
    echo
    while IFS=$'\t' read -r soname newest package; do
      [ -n "$soname" ] || continue
      if [ "$newest" = - ]; then
        echo "  $soname (Debian's $package)"
      else
        echo "  $soname, version $newest or newer (Debian's $package)"
      fi
    done <<<"$needs"
    echo
  fi
  fold -s -w 78 <<<"Each section below names the library files that the exe was linked from and \
the Debian packages that ship them (or the Debian source package they were built from), then gives \
the package's copyright file as Debian ships it (in full, or only the licence that applies, as the \
section says). A Debian copyright file covers a whole source package, with its compilers, tools \
and documentation, so most of what it lists is not in $exe: only the library files named under \
\"Linked from\" are." | sed 's/ *$//'
  if [ -n "$licences" ]; then
    echo
    echo "These files refer to licence texts by their place on a Debian system,"
    echo "/usr/share/common-licenses/NAME, which does not exist on Windows: each text"
    echo "they refer to follows at the end of this file, under that name."
  fi
  cat "$output.body"
  if [ -n "$licences" ]; then
    echo
    echo "$rule"
    echo "Licence texts referred to above, as Debian ships them in /usr/share/common-licenses"
    echo "$rule"
    while IFS= read -r target; do
      names=$(awk -F'\t' -v target="$target" '$1 == target { print $2 }' <<<"$licences" | paste -sd,)
      echo
      echo "------------------------------------------------------------------------"
      echo "$(basename "$target"), referred to above as ${names//,/ and }"
      for name in ${names//,/ }; do
        [ "$(basename "$name")" = "$(basename "$target")" ] || echo "($name is a link to $(basename "$target"))"
      done
      echo "------------------------------------------------------------------------"
      echo
      cat "$target"
    done < <(cut -f1 <<<"$licences" | awk '!seen[$0]++')
  fi
} >"$output.new" || exit 1
mv "$output.new" "$output"
