#!/usr/bin/env bash
# Makes what support hands out, and support's own reader, from the commit checked out here:
#   dist/DiagnosticApp-<version>-win64.zip      one folder DiagnosticApp-<version>/ with the
#                                                stripped Windows exe, README.txt and
#                                                THIRD-PARTY-NOTICES.txt
#   dist/DiagnosticSummary-<version>-win64.zip  the same for the reader, DiagnosticSummary-<version>/
#   dist/DiagnosticSummary-<version>-linux-x86_64.tar.gz  the reader for Linux, linked statically
#                                                but for the C library and Nettle, in a folder
#                                                of that name
#   dist/DiagnosticApp-<version>/, ...           the same files, unpacked
#   dist/SHA256SUMS                              the hashes of the zips, the tarball and the three
#                                                programs, for sha256sum -c
# The same commit gives the same bytes on any machine with the same Debian packages (unsigned);
# times come from the last commit (SOURCE_DATE_EPOCH, unless given). Its last lines say whether
# the exes are signed. Builds with CMAKE_BUILD_PARALLEL_LEVEL jobs (unset: ninja's default, from
# the machine's cores).
# Usage: release.sh [--sign CERT.pfx [--timestamp URL]] [--g3log PREFIX [--g3log-version TEXT]]
#   --sign         signs both exes (Authenticode, SHA-256) with the certificate and key in CERT.pfx;
#                  its password, if any, only from the environment: DIAGNOSTICAPP_SIGN_PASSWORD
#   --timestamp    has the signature time-stamped by that server (RFC 3161)
#   --g3log        builds on the g3log installed under PREFIX instead of the stand-in
#   --g3log-version  how the exe's version resource names that g3log, e.g. "2.6 8ff5c3e"
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top" || exit 1

die() {
  echo "release: $*" >&2
  exit 1
}
usage="usage: release.sh [--sign CERT.pfx [--timestamp URL]] [--g3log PREFIX [--g3log-version TEXT]]"

cert=""
timestamp=""
g3log_prefix=""
g3log_version=""
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || die "$1 needs a value; $usage"
  case $1 in
    --sign) cert=$(realpath -e "$2") || die "no certificate file $2" ;;
    --timestamp) timestamp=$2 ;;
    --g3log) g3log_prefix=$(realpath -e "$2") || die "no folder $2" ;;
    --g3log-version) g3log_version=$2 ;;
    *) die "$usage" ;;
  esac
  shift 2
done
[ -z "$timestamp" ] || [ -n "$cert" ] || die "--timestamp needs --sign"
[ -z "$g3log_version" ] || [ -n "$g3log_prefix" ] || die "--g3log-version needs --g3log"

bash scripts/setup.sh >/dev/null || die "setup failed"
for program in git zip tar gzip sha256sum; do
  command -v "$program" >/dev/null || die "$program is missing (see scripts/setup.sh)"
done
[ -z "$cert" ] || command -v osslsigncode >/dev/null || die "osslsigncode is missing (see scripts/setup.sh)"

# A release names its commit (the exe's product version carries it): no uncommitted changes.
git rev-parse --verify -q HEAD >/dev/null || die "not a git checkout with a commit"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  die "uncommitted changes: commit them first, a release is made from a commit"
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

# --- The exes: the windows-release configuration (in unity batches, as its tests' exes are
# built) without the tests, in a folder of its own.
if [ -n "$g3log_prefix" ]; then
  build="$top/build/release-g3log"
  [ -f "$g3log_prefix/lib/cmake/g3log/g3logConfig.cmake" ] ||
    die "no g3log installed under $g3log_prefix (lib/cmake/g3log/g3logConfig.cmake)"
  g3log_options=(-DDIAGNOSTICAPP_USE_INSTALLED_G3LOG=ON "-Dg3log_DIR=$g3log_prefix/lib/cmake/g3log"
    "-DDIAGNOSTICAPP_G3LOG_NAME=g3log ${g3log_version:-(version not given)}")
else
  build="$top/build/release"
  g3log_options=(-DDIAGNOSTICAPP_USE_INSTALLED_G3LOG=OFF "-DDIAGNOSTICAPP_G3LOG_NAME=g3log stand-in")
fi
cmake -S "$top" -B "$build" -G Ninja --toolchain "$top/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DDIAGNOSTICAPP_TESTS=OFF "${g3log_options[@]}" >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; die "configure failed"; }
cmake --build "$build" --target DiagnosticApp DiagnosticSummary || die "build failed"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $build/CMakeCache.txt"

# --- The reader for Linux: the POSIX release build, linked with Debian's archives but for the C
# library and Nettle, on the g3log stand-in (an installed g3log given is a Windows build).
linux_build="$top/build/release-linux"
cmake -S "$top" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON \
  -DDIAGNOSTICAPP_TESTS=OFF -DDIAGNOSTICAPP_STATIC_READER=ON -DDIAGNOSTICAPP_USE_INSTALLED_G3LOG=OFF \
  >"$linux_build.configure.log" 2>&1 || { cat "$linux_build.configure.log"; die "configure failed"; }
cmake --build "$linux_build" --target DiagnosticSummary || die "build failed"

# --- The folders to ship, one a program and system. Text files with Windows line ends, but in
# the Linux tarball.
dist="$top/dist"
rm -rf "$dist"
mkdir -p "$dist" || die "cannot create $dist"
crlf() { sed 's/\r$//; s/$/\r/'; }
lf() { sed 's/\r$//'; }
# stage FOLDER BUILD PROGRAM README ENDS [G3LOG_PREFIX]: dist/FOLDER/ with the program built in
# the build folder BUILD (PROGRAM: its path there), the README made from the template README and
# the notices derived from the program's link map, their line ends made by ENDS (crlf or lf).
stage() {
  local out="$dist/$1" build_dir=$2 program=$3 readme=$4 ends=$5 prefix=${6:-}
  mkdir "$out" || die "cannot create $out"
  cp "$build_dir/$program" "$out/" || die "no $program"
  sed "s/@VERSION@/$version/g" "$readme" | "$ends" >"$out/README.txt" || die "no README.txt for $program"
  python3 release/notices.py "$build_dir/${program%.exe}.map" "$build_dir" "$dist/notices.txt" ${prefix:+"$prefix"} ||
    die "no third-party notices for $(basename "$program"): add what the link takes to release/notices.tsv"
  "$ends" <"$dist/notices.txt" >"$out/THIRD-PARTY-NOTICES.txt" && rm "$dist/notices.txt"
}
stage "DiagnosticApp-$version" "$build" tool/DiagnosticApp.exe release/README.txt.in crlf "$g3log_prefix"
stage "DiagnosticSummary-$version" "$build" summary/DiagnosticSummary.exe release/reader-README.txt.in crlf "$g3log_prefix"
linux_name="DiagnosticSummary-$version-linux-x86_64"
stage "$linux_name" "$linux_build" summary/DiagnosticSummary release/reader-README.txt.in lf
programs=(DiagnosticApp DiagnosticSummary)

# --- Signing. The password goes to osslsigncode through a pipe that only it reads, never as an
# argument (which any user sees in the process list) nor in a file.
if [ -n "$cert" ]; then
  for program in "${programs[@]}"; do
    exe="$dist/$program-$version/$program.exe"
    signing=(sign -pkcs12 "$cert" -h sha256 -n "$program" -in "$exe" -out "${exe%.exe}.signed.exe")
    [ -n "$timestamp" ] && signing+=(-ts "$timestamp")
    if [ -n "${DIAGNOSTICAPP_SIGN_PASSWORD+set}" ]; then
      osslsigncode "${signing[@]}" -readpass <(printf '%s' "$DIAGNOSTICAPP_SIGN_PASSWORD")
    else
      osslsigncode "${signing[@]}"
    fi
    status=$?
    [ "$status" -eq 0 ] && [ -s "${exe%.exe}.signed.exe" ] ||
      { rm -f "${exe%.exe}.signed.exe"; die "signing $program.exe failed"; }
    mv "${exe%.exe}.signed.exe" "$exe"
  done
fi

# --- The zips: entries in a fixed order, fixed times (the last commit's, in UTC: zip keeps local
# times) and permissions, and no owner or extra time fields.
sums=()
for program in "${programs[@]}"; do
  name="$program-$version"
  files=("$program.exe" README.txt THIRD-PARTY-NOTICES.txt)
  chmod 755 "$dist/$name"
  for file in "${files[@]}"; do chmod 644 "$dist/$name/$file"; done
  touch -h -d "@$SOURCE_DATE_EPOCH" "$dist/$name" "${files[@]/#/$dist/$name/}"
  (cd "$dist" && TZ=UTC zip -q -X -9 "$name-win64.zip" "$name/" "${files[@]/#/$name/}") || die "zip failed"
  touch -d "@$SOURCE_DATE_EPOCH" "$dist/$name-win64.zip"
  sums+=("$name-win64.zip" "$name/$program.exe")
done

# --- The tarball, likewise: fixed order, times, owners and permissions, and gzip without a name
# or time of its own.
linux_files=("$linux_name/" "$linux_name/DiagnosticSummary" "$linux_name/README.txt" "$linux_name/THIRD-PARTY-NOTICES.txt")
chmod 755 "$dist/$linux_name" "$dist/$linux_name/DiagnosticSummary"
chmod 644 "$dist/$linux_name/README.txt" "$dist/$linux_name/THIRD-PARTY-NOTICES.txt"
(cd "$dist" && tar --create --format=gnu --no-recursion --mtime="@$SOURCE_DATE_EPOCH" --owner=0 \
  --group=0 --numeric-owner "${linux_files[@]}" | gzip -9 -n >"$linux_name.tar.gz") || die "tar failed"
touch -d "@$SOURCE_DATE_EPOCH" "$dist/$linux_name.tar.gz"
sums+=("$linux_name.tar.gz" "$linux_name/DiagnosticSummary")
(cd "$dist" && sha256sum "${sums[@]}" >SHA256SUMS) || die "no SHA256SUMS"

for program in "${programs[@]}"; do echo "release: $dist/$program-$version-win64.zip"; done
echo "release: $dist/$linux_name.tar.gz"
sed 's/^/release: /' "$dist/SHA256SUMS"
if [ -n "$cert" ]; then
  echo "release: the exes are signed with the certificate in $cert"
else
  echo "release: UNSIGNED: the exes have no Authenticode signature (no --sign given); Windows shows"
  echo "release: them as from an \"Unknown publisher\" when it warns about a downloaded program"
fi
