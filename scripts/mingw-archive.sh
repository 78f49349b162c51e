#!/usr/bin/env bash
# Builds libarchive for mingw, with the bzip2 and liblzma it reads zip entries and 7z with: Debian
# ships none of them for mingw, so they are built from Debian's source packages (Debian's patches
# applied), static, with the compilers of the Windows build; zlib is Debian's mingw package. Each
# library is built whole, without its tools, tests or optional libraries, and without Windows CNG
# (bcrypt.dll, which the reader must not import; digests use CryptoAPI in advapi32.dll).
# Usage: mingw-archive.sh DEPS
#   DEPS/archive-source  the source packages, fetched with apt-get source unless already there
#                        (needs deb-src entries: scripts/setup.sh adds them), unpacked, and built
#   DEPS/mingw-archive   the result: include/ and lib/ with libarchive.a, libbz2.a, liblzma.a;
#                        lib/libarchive.a is written last, so that its presence says it is complete
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
# The libarchive release that the checks' results below and the tests are for.
libarchive_version=3.6.2

work="$deps/archive-source"
prefix="$deps/mingw-archive"
mkdir -p "$work"
for package in libarchive bzip2 xz-utils; do
  (cd "$work" && [ -n "$(ls "${package}"_*.dsc 2>/dev/null)" ] || apt-get source --download-only "$package")
  rm -rf "${work:?}/$package"
  (cd "$work" && dpkg-source --no-check -x "$(ls -v "${package}"_*.dsc | tail -n 1)" "$package" >/dev/null)
done
rm -rf "$prefix" "$work/build"
mkdir -p "$prefix/include" "$prefix/lib" "$work/build/bzip2"
mingw=/usr/x86_64-w64-mingw32
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# Hardened as the Windows build's own code is (the stack protector and checked buffer calls),
# since these parse what customers send; no build folder in what reaches the binary. The flags
# apply to CMake's checks too: a check that links a hardened archive without them fails, and
# libarchive would then quietly do without that library.
cflags=(-O2 -DNDEBUG -fstack-protector-strong -D_FORTIFY_SOURCE=2 "-ffile-prefix-map=$work=archive-source")
cross=(-G Ninja --toolchain "$top/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_C_FLAGS=${cflags[*]}" -DCMAKE_C_FLAGS_RELEASE=)

# bzip2 has only a Makefile for the host: its library's sources, compiled and archived.
for unit in blocksort huffman crctable randtable compress decompress bzlib; do
  x86_64-w64-mingw32-gcc-posix "${cflags[@]}" -c "$work/bzip2/$unit.c" -o "$work/build/bzip2/$unit.o"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libbz2.a" "$work"/build/bzip2/*.o
cp "$work/bzip2/bzlib.h" "$prefix/include/"

# Installing the whole xz project would need its tools: only liblzma is built and copied.
cmake -S "$work/xz-utils" -B "$work/build/xz" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$work/build/xz" --target liblzma -j "$jobs"
cp "$work/build/xz/liblzma.a" "$prefix/lib/"
cp -r "$work/xz-utils/src/liblzma/api/lzma.h" "$work/xz-utils/src/liblzma/api/lzma" "$prefix/include/"

# libarchive: regular expressions serve only its tools; the Windows version is the Windows
# build's.
off=()
for option in TAR CPIO CAT TEST INSTALL WERROR OPENSSL MBEDTLS NETTLE CNG LIBB2 LZ4 LZO ZSTD \
  LIBXML2 EXPAT PCREPOSIX XATTR ACL ICONV; do
  off+=("-DENABLE_$option=OFF")
done
# Its checks' results for this compiler are known (cmake/mingw-libarchive-checks.cmake): run
# alone they take most of the set-up's time. Another version or compiler checks for itself.
known=()
if [ -n "$(ls "$work/libarchive_$libarchive_version"-*.dsc 2>/dev/null)" ] &&
  [ "$(x86_64-w64-mingw32-gcc-posix -dumpversion)" = 12-posix ]; then
  known=(-C "$top/cmake/mingw-libarchive-checks.cmake")
fi
# Its one check that runs a program, whether zlib wants ZLIB_WINAPI, would run it under Wine:
# Debian's zlib for mingw does not, given as the check's cached answer for that library.
zlib=$mingw/lib/libz.a
cmake "${known[@]}" -S "$work/libarchive" -B "$work/build/libarchive" "${cross[@]}" "${off[@]}" \
  -DPOSIX_REGEX_LIB=NONE -DWINDOWS_VERSION=WIN10 \
  -DZLIB_INCLUDE_DIR="$mingw/include" -DZLIB_LIBRARY="$zlib" \
  -DZLIB_WINAPI= -DZLIB_WINAPI_WITH_LIB="$zlib" \
  -DBZIP2_INCLUDE_DIR="$prefix/include" -DBZIP2_LIBRARIES="$prefix/lib/libbz2.a" \
  -DLIBLZMA_INCLUDE_DIR="$prefix/include" -DLIBLZMA_LIBRARY="$prefix/lib/liblzma.a" \
  >/dev/null
for library in LIBZ LIBBZ2 LIBLZMA; do
  grep -q "^#define HAVE_$library 1" "$work/build/libarchive/config.h" || {
    echo "mingw-archive: libarchive would be built without $library:" \
      "see $work/build/libarchive/CMakeFiles/CMakeError.log" >&2
    exit 1
  }
done
cmake --build "$work/build/libarchive" --target archive_static -j "$jobs" >/dev/null
cp "$work/libarchive/libarchive/archive.h" "$work/libarchive/libarchive/archive_entry.h" "$prefix/include/"
cp "$work/build/libarchive/libarchive/libarchive_static.a" "$prefix/lib/libarchive.a.new"
mv "$prefix/lib/libarchive.a.new" "$prefix/lib/libarchive.a"
echo "mingw-archive: $prefix"
