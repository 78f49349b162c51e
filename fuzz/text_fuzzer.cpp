// Any bytes convert without a fault, as replacedUtf8 works them out, and converted text
// round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "replaced_utf8.h"
#include "tavrin/text_conversion.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}

bool isValidCodePoint(std::uint32_t c) {
  return c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using TavrinDesk::utf8ToWide;
  using TavrinDesk::wideToUtf8;

  // Bytes as UTF-8: decoding never fails, each broken piece becomes one U+FFFD and valid input
  // is reproduced byte for byte (up to its first NUL); what it yields encodes and decodes
  // unchanged.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring decoded = utf8ToWide(bytes.c_str());
  const std::string encoded = wideToUtf8(decoded);
  require(encoded == fuzzing::replacedUtf8(bytes));
  require(utf8ToWide(encoded.c_str()) == decoded);
  require(wideToUtf8(utf8ToWide(encoded.c_str())) == encoded);

  // Bytes as wide text: any units encode; valid code points round-trip.
  std::wstring wide(size / sizeof(wchar_t), L'\0');
  std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
  const std::string utf8 = wideToUtf8(wide);
  const std::wstring back = utf8ToWide(utf8.c_str());
  const std::wstring upToNul = wide.substr(0, wide.find(L'\0'));
  bool allValid = true;
  for (wchar_t c : upToNul) allValid = allValid && isValidCodePoint(static_cast<std::uint32_t>(c));
  if (allValid) require(back == upToNul);
  return 0;
}
