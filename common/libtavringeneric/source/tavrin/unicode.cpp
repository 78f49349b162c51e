#include "tavrin/unicode.h"

namespace TavrinDesk {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// A lead byte: how many continuation bytes follow, and the range allowed for the first of them
// (the narrower ranges rule out overlong forms, surrogates and values above U+10FFFF). A byte
// that cannot start a sequence has none.
struct Lead {
  int continuations;
  unsigned char low;
  unsigned char high;
};

Lead leadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Hands each character of UTF-16 bytes to take, in order.
template <typename Take>
void forEachUtf16Character(std::string_view bytes, ByteOrder order, Take take) {
  const auto unitAt = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return order == ByteOrder::little ? (char32_t{b} << 8 | a) : (char32_t{a} << 8 | b);
  };
  const std::size_t units = bytes.size() / 2;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t c = unitAt(2 * i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
      const char32_t trail = unitAt(2 * i + 2);
      if (trail >= 0xDC00 && trail <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (trail - 0xDC00);
        ++i;
      }
    }
    take(isSurrogate(c) ? kReplacementCharacter : c);  // a lone surrogate
  }
  if (bytes.size() % 2 != 0) take(kReplacementCharacter);  // half a unit at a cut end
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
  if (isSurrogate(c) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t utf8Length(char32_t c) {
  if (isSurrogate(c) || c > 0x10FFFF) return kReplacementUtf8.size();
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return c < 0x10000 ? 3 : 4;
}

Utf8Piece utf8PieceAt(std::string_view text, std::size_t at) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) return {1, b, true, false};
  const Lead lead = leadOf(b);
  if (lead.continuations == 0) return {1, kReplacementCharacter, false, false};
  char32_t c = b & (0x3F >> lead.continuations);
  std::size_t j = at + 1;
  for (int taken = 0; taken < lead.continuations; ++taken) {
    if (j == text.size()) return {j - at, kReplacementCharacter, false, true};
    const auto next = static_cast<unsigned char>(text[j]);
    // Cut short: that byte starts the next piece.
    if (next < 0x80 || next > 0xBF) return {j - at, kReplacementCharacter, false, false};
    ++j;
    // A first continuation byte outside the lead's range breaks the piece but belongs to it.
    if (taken == 0 && (next < lead.low || next > lead.high))
      return {j - at, kReplacementCharacter, false, false};
    c = (c << 6) | (next & 0x3F);
  }
  return {j - at, c, true, false};
}

std::size_t validUtf8Length(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // ASCII, the bulk of any log, a byte at a time without the piece's bookkeeping.
    if (static_cast<unsigned char>(text[i]) - 1U < 0x7FU) {
      ++i;
      continue;
    }
    const Utf8Piece piece = utf8PieceAt(text, i);
    if (!piece.valid || piece.character == 0) return i;
    i += piece.length;
  }
  return i;
}

std::string validUtf8(std::string_view text) {
  std::size_t i = validUtf8Length(text);
  std::string result(text.substr(0, i));
  while (i < text.size()) {
    const Utf8Piece piece = utf8PieceAt(text, i);
    if (piece.valid && piece.character != 0)
      result += text.substr(i, piece.length);
    else
      result += kReplacementUtf8;
    i += piece.length;
  }
  return result;
}

std::string utf8OfUtf16Units(std::string_view bytes, ByteOrder order) {
  // Measured first: growing the string as it fills would hold up to twice its size at once.
  std::size_t size = 0;
  forEachUtf16Character(bytes, order, [&](char32_t c) { size += utf8Length(c); });
  std::string out;
  out.reserve(size);
  forEachUtf16Character(bytes, order, [&](char32_t c) { appendUtf8(out, c); });
  return out;
}

}  // namespace TavrinDesk
