#!/usr/bin/env bash
# Installs everything both builds need on a fresh Debian 12 machine (run as root), fetches the
# Boost.ProgramOptions sources that the mingw build compiles, and builds libarchive for mingw
# (scripts/mingw-archive.sh). A second run downloads nothing and builds nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps="$top/build/deps"

packages=(
  g++ cmake ninja-build make pkg-config clang-format clang-tidy
  libboost-dev libboost-program-options-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libspdlog-dev libgoogle-glog-dev
  g++-mingw-w64-x86-64-posix wine64
  clang libclang-rt-14-dev valgrind
  net-tools time e2fsprogs util-linux
  dpkg-dev xz-utils
  icoutils libxml2-utils
  git zip unzip osslsigncode openssl
  zlib1g-dev libz-mingw-w64-dev libarchive-dev nlohmann-json3-dev
  libzstd-dev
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

# Debian's source packages, for what Debian builds for the host but not for mingw: from the
# release and its security updates, as the host's packages are (a library that reads what
# customers send must carry the same fixes on both builds). A machine that has source entries of
# its own keeps them.
src_list=/etc/apt/sources.list.d/diagnosticapp-src.sources
src_entries='Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'
ensure_source_packages() {
  if [ -f "$src_list" ]; then
    [ "$(cat "$src_list")" = "$src_entries" ] && return 0
  elif apt-get source --print-uris boost1.74 >/dev/null 2>&1; then
    return 0
  fi
  printf '%s\n' "$src_entries" >"$src_list"
  apt-get update -q
}

# Boost.ProgramOptions for mingw: Debian ships no mingw Boost, so the sources come from the same
# Debian source package as the host's headers, and the Windows build compiles them.
po_src="$deps/boost-program-options/src"
if [ ! -f "$po_src/cmdline.cpp" ]; then
  ensure_source_packages
  work="$deps/boost-source"
  mkdir -p "$work" "$po_src"
  (cd "$work" && [ -n "$(ls boost1.74_*.orig.tar.* 2>/dev/null)" ] ||
    apt-get source --download-only boost1.74)
  tarball=$(ls "$work"/boost1.74_*.orig.tar.* | head -n 1)
  tar -xf "$tarball" -C "$work" --wildcards '*/libs/program_options/src/*.cpp'
  cp "$work"/*/libs/program_options/src/*.cpp "$po_src/"
fi

# libarchive for mingw, with the bzip2 and liblzma it reads with, from Debian's source packages.
if [ ! -f "$deps/mingw-archive/lib/libarchive.a" ]; then
  echo "setup: building libarchive, bzip2 and liblzma for mingw (a minute or two)"
  ensure_source_packages
  bash "$top/scripts/mingw-archive.sh" "$deps"
fi

# mingw must see the host's Boost and nlohmann-json headers, but never the rest of /usr/include.
mkdir -p "$deps/boost-include" "$deps/nlohmann-include"
ln -sfn /usr/include/boost "$deps/boost-include/boost"
ln -sfn /usr/include/nlohmann "$deps/nlohmann-include/nlohmann"
echo "setup: done"
