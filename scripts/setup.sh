#!/usr/bin/env bash
# Installs everything both builds need on a fresh Debian 12 machine (run as root), and fetches the
# Boost.ProgramOptions and minizip sources that the mingw build compiles. A second run downloads nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps="$top/build/deps"

packages=(
  g++ cmake ninja-build make pkg-config clang-format clang-tidy
  libboost-dev libboost-program-options-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libspdlog-dev
  g++-mingw-w64-x86-64-posix wine64
  clang libclang-rt-14-dev valgrind
  net-tools time e2fsprogs util-linux
  dpkg-dev xz-utils
  icoutils libxml2-utils
  git zip unzip osslsigncode openssl
  libminizip-dev zlib1g-dev libz-mingw-w64-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Boost.ProgramOptions for mingw: Debian ships no mingw Boost, so the sources come from the same
# Debian source package as the host's headers, and the Windows build compiles them.
po_src="$deps/boost-program-options/src"
if [ ! -f "$po_src/cmdline.cpp" ]; then
  src_list=/etc/apt/sources.list.d/diagnosticapp-src.sources
  if ! apt-get source --print-uris boost1.74 >/dev/null 2>&1; then
    cat >"$src_list" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -q
  fi
  work="$deps/boost-source"
  mkdir -p "$work" "$po_src"
  (cd "$work" && [ -n "$(ls boost1.74_*.orig.tar.* 2>/dev/null)" ] ||
    apt-get source --download-only boost1.74)
  tarball=$(ls "$work"/boost1.74_*.orig.tar.* | head -n 1)
  tar -xf "$tarball" -C "$work" --wildcards '*/libs/program_options/src/*.cpp'
  cp "$work"/*/libs/program_options/src/*.cpp "$po_src/"
fi

# minizip for mingw: Debian ships zlib for mingw but no minizip, so its unzip sources come from
# the host's minizip source package, with Debian's patches applied, and the Windows build compiles
# them. Only what reading a zip needs is kept.
mz_src="$deps/minizip/src"
if [ ! -f "$mz_src/unzip.c" ]; then
  work="$deps/minizip-source"
  mkdir -p "$work" "$mz_src"
  (cd "$work" && [ -n "$(ls minizip_*.dsc 2>/dev/null)" ] || apt-get source --download-only minizip)
  rm -rf "$work/extracted"
  (cd "$work" && dpkg-source --no-check -x "$(ls minizip_*.dsc | head -n 1)" extracted >/dev/null)
  for f in unzip.c unzip.h ioapi.c ioapi.h crypt.h; do
    cp "$work/extracted/$f" "$mz_src/"
  done
fi

# mingw must see the host's Boost headers, but never the rest of /usr/include.
mkdir -p "$deps/boost-include"
ln -sfn /usr/include/boost "$deps/boost-include/boost"
echo "setup: done"
