// wchar_t holds UTF-32 here: each unit is a character of the library's codec, which replaces
// what it cannot encode or decode with U+FFFD and cuts broken UTF-8 as MultiByteToWideChar cuts
// it under Wine, so that one table of cases holds for both builds. The one difference left
// comes from the width of wchar_t: two units D83D DE00 are two lone surrogates
// here (two U+FFFD) but one character on Windows, and units above U+10FFFF exist only here.
#include <cstdint>
#include <cstring>

#include "tavrin/text_conversion.h"
#include "tavrin/unicode.h"

namespace TavrinDesk {
namespace {
bool isAsciiButNul(char32_t c) { return c - 1 < 0x7F; }

// Copies the units up to the first that is not ASCII or is NUL, narrowed; returns their count.
// Four units at a time, as two 64-bit words of two 32-bit units (a log statement spent about a
// sixth of its time here, unit by unit): a unit at 0x80 or above has a bit of kHigh set, and
// with every unit below 0x80, subtracting 1 from each sets a top bit only where a unit is 0.
std::size_t copyAsciiStart(std::wstring_view text, char* to) {
  static_assert(sizeof(wchar_t) == 4, "two units to a 64-bit word");
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first unit in the low half");
  constexpr std::uint64_t kHigh = 0xFFFFFF80FFFFFF80u;
  constexpr std::uint64_t kOnes = 0x0000000100000001u;
  constexpr std::uint64_t kTops = 0x8000000080000000u;
  const wchar_t* from = text.data();
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, from + i, sizeof low);
    std::memcpy(&high, from + i + 2, sizeof high);
    if (((low | high) & kHigh) != 0 || (((low - kOnes) | (high - kOnes)) & kTops) != 0) break;
    to[i] = static_cast<char>(low);
    to[i + 1] = static_cast<char>(low >> 32);
    to[i + 2] = static_cast<char>(high);
    to[i + 3] = static_cast<char>(high >> 32);
  }
  for (; i < text.size() && isAsciiButNul(static_cast<char32_t>(from[i])); ++i)
    to[i] = static_cast<char>(from[i]);
  return i;
}

}  // namespace

std::string wideToUtf8(std::wstring_view text) {
  // Most text is ASCII: that start converts unit for unit, in place, with one allocation.
  std::string out(text.size(), '\0');
  const std::size_t ascii = copyAsciiStart(text, out.data());
  out.resize(ascii);
  for (std::size_t i = ascii; i < text.size() && text[i] != L'\0'; ++i)
    appendUtf8(out, static_cast<char32_t>(text[i]));
  return out;
}

std::wstring utf8ToWide(const char* text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  const std::size_t n = std::strlen(text);
  std::size_t i = 0;
  while (i < n && s[i] < 0x80) ++i;
  std::wstring out(s, s + i);  // the ASCII start, unit for unit
  if (i == n) return out;
  out.reserve(n);
  const std::string_view view(text, n);
  while (i < n) {
    if (s[i] < 0x80) {
      out += static_cast<wchar_t>(s[i++]);
      continue;
    }
    const Utf8Piece piece = utf8PieceAt(view, i);
    out += static_cast<wchar_t>(piece.character);
    i += piece.length;
  }
  return out;
}

}  // namespace TavrinDesk
