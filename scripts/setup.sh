#!/usr/bin/env bash
# Installs everything both builds need on a fresh Debian 12 machine (run as root), fetches the
# Boost.ProgramOptions sources that the mingw build compiles, and builds libarchive for mingw. A second run downloads nothing and builds nothing.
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

# libarchive for mingw, with the bzip2 and liblzma it reads zip entries and 7z with: Debian
# ships none of them for mingw, so they are built from the host's source packages (Debian's
# patches applied), static, with the compilers of the Windows build; zlib is Debian's mingw
# package. Only the libraries: no tools, no tests, no optional libraries, and no Windows CNG
# (bcrypt.dll, which the reader must not import; digests use CryptoAPI in advapi32.dll).
archive_prefix="$deps/mingw-archive"
if [ ! -f "$archive_prefix/lib/libarchive.a" ]; then
  echo "setup: building libarchive, bzip2 and liblzma for mingw (a few minutes)"
  ensure_source_packages
  work="$deps/archive-source"
  mkdir -p "$work"
  for package in libarchive bzip2 xz-utils; do
    (cd "$work" && [ -n "$(ls "${package}"_*.dsc 2>/dev/null)" ] || apt-get source --download-only "$package")
    rm -rf "${work:?}/$package"
    (cd "$work" && dpkg-source --no-check -x "$(ls -v "${package}"_*.dsc | tail -n 1)" "$package" >/dev/null)
  done
  rm -rf "$archive_prefix" "$work/build"
  mkdir -p "$archive_prefix/include" "$archive_prefix/lib" "$work/build/bzip2"
  mingw=/usr/x86_64-w64-mingw32
  # Hardened as the Windows build's own code is (the stack protector and checked buffer calls),
  # since these parse what customers send; no build folder in what reaches the binary. The flags
  # apply to CMake's checks too: a check that links a hardened archive without them fails, and
  # libarchive would then quietly do without that library.
  cflags=(-O2 -DNDEBUG -fstack-protector-strong -D_FORTIFY_SOURCE=2 "-ffile-prefix-map=$work=archive-source")
  cross=(-G Ninja --toolchain "$top/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS=${cflags[*]}" -DCMAKE_C_FLAGS_RELEASE=)

  for unit in blocksort huffman crctable randtable compress decompress bzlib; do
    x86_64-w64-mingw32-gcc-posix "${cflags[@]}" -c "$work/bzip2/$unit.c" -o "$work/build/bzip2/$unit.o"
  done
  x86_64-w64-mingw32-ar rcs "$archive_prefix/lib/libbz2.a" "$work"/build/bzip2/*.o
  cp "$work/bzip2/bzlib.h" "$archive_prefix/include/"

  # Installing the whole xz project would need its tools: only liblzma is built and copied.
  cmake -S "$work/xz-utils" -B "$work/build/xz" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$work/build/xz" --target liblzma -j2
  cp "$work/build/xz/liblzma.a" "$archive_prefix/lib/"
  cp -r "$work/xz-utils/src/liblzma/api/lzma.h" "$work/xz-utils/src/liblzma/api/lzma" \
    "$archive_prefix/include/"

  # libarchive runs a test program to learn whether zlib wants ZLIB_WINAPI, which a cross build
  # cannot run (CMake 3.25 stops on it): Debian's zlib for mingw does not, so the check is skipped.
  sed -i '/^IF(ZLIB_FOUND)$/,/^ENDIF(ZLIB_FOUND)$/ s/(WIN32 AND NOT CYGWIN)$/(WIN32 AND NOT CYGWIN AND NOT CMAKE_CROSSCOMPILING)/' \
    "$work/libarchive/CMakeLists.txt"
  [ "$(grep -c 'AND NOT CMAKE_CROSSCOMPILING)$' "$work/libarchive/CMakeLists.txt")" -eq 2 ] ||
    { echo "setup: libarchive's zlib check changed: see scripts/setup.sh" >&2; exit 1; }
  # Regular expressions serve only the tools. The Windows version is the Windows build's.
  off=()
  for option in TAR CPIO CAT TEST INSTALL WERROR OPENSSL MBEDTLS NETTLE CNG LIBB2 LZ4 LZO ZSTD \
    LIBXML2 EXPAT PCREPOSIX XATTR ACL ICONV; do
    off+=("-DENABLE_$option=OFF")
  done
  # Its checks' results for this compiler are known (cmake/mingw-libarchive-checks.cmake): run
  # alone they take most of the set-up's time. Another version or compiler checks for itself.
  known=()
  if [ -n "$(ls "$work"/libarchive_3.6.2-*.dsc 2>/dev/null)" ] &&
    [ "$(x86_64-w64-mingw32-gcc-posix -dumpversion)" = 12-posix ]; then
    known=(-C "$top/cmake/mingw-libarchive-checks.cmake")
  fi
  cmake "${known[@]}" -S "$work/libarchive" -B "$work/build/libarchive" "${cross[@]}" "${off[@]}" \
    -DPOSIX_REGEX_LIB=NONE -DWINDOWS_VERSION=WIN10 \
    -DZLIB_INCLUDE_DIR="$mingw/include" -DZLIB_LIBRARY="$mingw/lib/libz.a" \
    -DBZIP2_INCLUDE_DIR="$archive_prefix/include" -DBZIP2_LIBRARIES="$archive_prefix/lib/libbz2.a" \
    -DLIBLZMA_INCLUDE_DIR="$archive_prefix/include" -DLIBLZMA_LIBRARY="$archive_prefix/lib/liblzma.a" \
    >/dev/null
  for library in LIBZ LIBBZ2 LIBLZMA; do
    grep -q "^#define HAVE_$library 1" "$work/build/libarchive/config.h" || {
      echo "setup: libarchive for mingw would be built without $library:" \
        "see $work/build/libarchive/CMakeFiles/CMakeError.log" >&2
      exit 1
    }
  done
  # Only the parts the reader and its tests use, a third of the library and of its build time:
  # reading zip, 7z, tar and rar through gzip, bzip2 and xz, and writing zip, 7z and tar for the
  # tests (with the other writers' formats, which choosing a writer's format by its code needs). A part left out that something needs fails the Windows build's link.
  parts=(acl check_magic cryptor digest entry entry_copy_bhfi entry_copy_stat
    entry_link_resolver entry_sparse entry_stat entry_strmode entry_xattr hmac options ppmd7 ppmd8
    random rb string string_sprintf util version_details virtual windows blake2s_ref blake2sp_ref
    read read_add_passphrase read_open_memory read_set_options read_support_filter_none
    read_support_filter_gzip read_support_filter_bzip2 read_support_filter_xz
    read_support_format_7zip read_support_format_rar read_support_format_rar5
    read_support_format_tar read_support_format_zip
    write write_add_filter_none write_add_filter_gzip write_add_filter_xz write_set_format
    write_set_format_7zip write_set_format_ar write_set_format_cpio write_set_format_cpio_binary
    write_set_format_cpio_newc write_set_format_cpio_odc write_set_format_gnutar
    write_set_format_iso9660 write_set_format_mtree write_set_format_pax write_set_format_raw
    write_set_format_shar write_set_format_ustar write_set_format_v7tar write_set_format_warc
    write_set_format_xar write_set_format_zip write_set_options write_set_passphrase pack_dev)
  objects=("${parts[@]/#/libarchive/CMakeFiles/archive_static.dir/archive_}")
  objects=("${objects[@]/%/.c.obj}")
  (cd "$work/build/libarchive" && ninja -j2 "${objects[@]}" >/dev/null &&
    x86_64-w64-mingw32-ar rcs "$archive_prefix/lib/libarchive-parts.a" "${objects[@]}")
  cp "$work/libarchive/libarchive/archive.h" "$work/libarchive/libarchive/archive_entry.h" \
    "$archive_prefix/include/"
  # Last: its presence says that the prefix is complete.
  mv "$archive_prefix/lib/libarchive-parts.a" "$archive_prefix/lib/libarchive.a"
fi

# mingw must see the host's Boost and nlohmann-json headers, but never the rest of /usr/include.
mkdir -p "$deps/boost-include" "$deps/nlohmann-include"
ln -sfn /usr/include/boost "$deps/boost-include/boost"
ln -sfn /usr/include/nlohmann "$deps/nlohmann-include/nlohmann"
echo "setup: done"
