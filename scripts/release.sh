#!/usr/bin/env bash
# Makes what support hands out, from the commit checked out here:
#   dist/DiagnosticApp-<version>-win64.zip  one folder DiagnosticApp-<version>/ with the stripped
#                                            Windows exe, README.txt and THIRD-PARTY-NOTICES.txt
#   dist/DiagnosticApp-<version>/            the same files, unpacked
#   dist/SHA256SUMS                          the zip's and the exe's hashes, for sha256sum -c
# The same commit gives the same bytes on any machine with the same Debian packages (unsigned);
# times come from the last commit (SOURCE_DATE_EPOCH, unless given). Its last lines say whether
# the exe is signed.
# Usage: release.sh [--sign CERT.pfx [--timestamp URL]] [--g3log PREFIX [--g3log-version TEXT]]
#   --sign         signs the exe (Authenticode, SHA-256) with the certificate and key in CERT.pfx;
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
for program in git zip sha256sum; do
  command -v "$program" >/dev/null || die "$program is missing (see scripts/setup.sh)"
done
[ -z "$cert" ] || command -v osslsigncode >/dev/null || die "osslsigncode is missing (see scripts/setup.sh)"

# A release names its commit (the exe's product version carries it): no uncommitted changes.
git rev-parse --verify -q HEAD >/dev/null || die "not a git checkout with a commit"
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  die "uncommitted changes: commit them first, a release is made from a commit"
: "${SOURCE_DATE_EPOCH:=$(git log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

# --- The exe: the windows-release configuration (in unity batches, as its tests' exe is built)
# without the tests, in a folder of its own.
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
cmake --build "$build" --target DiagnosticApp -j2 || die "build failed"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || die "no project version in $build/CMakeCache.txt"

# --- The folder to ship. Text files with Windows line ends.
name="DiagnosticApp-$version"
dist="$top/dist"
stage="$dist/$name"
zip_name="$name-win64.zip"
rm -rf "$dist"
mkdir -p "$stage" || die "cannot create $stage"
crlf() { sed 's/\r$//; s/$/\r/'; }
cp "$build/tool/DiagnosticApp.exe" "$stage/DiagnosticApp.exe" || die "no exe"
sed "s/@VERSION@/$version/g" release/README.txt.in | crlf >"$stage/README.txt" || die "no README.txt"
bash release/notices.sh "$build/tool/DiagnosticApp.map" "$build" "$dist/notices.txt" ${g3log_prefix:+"$g3log_prefix"} ||
  die "no third-party notices: add what the link takes to release/notices.tsv"
crlf <"$dist/notices.txt" >"$stage/THIRD-PARTY-NOTICES.txt" && rm "$dist/notices.txt"

# --- Signing. The password goes to osslsigncode through a pipe that only it reads, never as an
# argument (which any user sees in the process list) nor in a file.
if [ -n "$cert" ]; then
  signing=(sign -pkcs12 "$cert" -h sha256 -n DiagnosticApp -in "$stage/DiagnosticApp.exe"
    -out "$stage/DiagnosticApp.signed.exe")
  [ -n "$timestamp" ] && signing+=(-ts "$timestamp")
  if [ -n "${DIAGNOSTICAPP_SIGN_PASSWORD+set}" ]; then
    osslsigncode "${signing[@]}" -readpass <(printf '%s' "$DIAGNOSTICAPP_SIGN_PASSWORD")
  else
    osslsigncode "${signing[@]}"
  fi
  status=$?
  [ "$status" -eq 0 ] && [ -s "$stage/DiagnosticApp.signed.exe" ] ||
    { rm -f "$stage/DiagnosticApp.signed.exe"; die "signing failed"; }
  mv "$stage/DiagnosticApp.signed.exe" "$stage/DiagnosticApp.exe"
fi

# --- The zip: entries in a fixed order, fixed times (the last commit's, in UTC: zip keeps local
# times) and permissions, and no owner or extra time fields.
files=(DiagnosticApp.exe README.txt THIRD-PARTY-NOTICES.txt)
chmod 755 "$stage"
for file in "${files[@]}"; do chmod 644 "$stage/$file"; done
touch -h -d "@$SOURCE_DATE_EPOCH" "$stage" "${files[@]/#/$stage/}"
(cd "$dist" && TZ=UTC zip -q -X -9 "$zip_name" "$name/" "${files[@]/#/$name/}") || die "zip failed"
touch -d "@$SOURCE_DATE_EPOCH" "$dist/$zip_name"
(cd "$dist" && sha256sum "$zip_name" "$name/DiagnosticApp.exe" >SHA256SUMS) || die "no SHA256SUMS"

echo "release: $dist/$zip_name"
sed 's/^/release: /' "$dist/SHA256SUMS"
if [ -n "$cert" ]; then
  echo "release: the exe is signed with the certificate in $cert"
else
  echo "release: UNSIGNED: the exe has no Authenticode signature (no --sign given); Windows shows it"
  echo "release: as from an \"Unknown publisher\" when it warns about a downloaded program"
fi
