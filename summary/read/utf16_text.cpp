#include "read/utf16_text.h"

namespace DiagnosticSummary {
namespace {

std::size_t utf8Length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return c < 0x10000 ? 3 : 4;
}

// Hands each character of bytes to take, in order.
template <typename Take>
void forEachCharacter(std::string_view bytes, ByteOrder order, Take take) {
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
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate
    take(c);
  }
  if (bytes.size() % 2 != 0) take(0xFFFD);  // half a unit at a cut end
}

}  // namespace

std::string utf8OfUtf16Units(std::string_view bytes, ByteOrder order) {
  // Measured first: growing the string as it fills would hold up to twice its size at once.
  std::size_t size = 0;
  forEachCharacter(bytes, order, [&](char32_t c) { size += utf8Length(c); });
  std::string out;
  out.reserve(size);
  forEachCharacter(bytes, order, [&](char32_t c) { appendUtf8(out, c); });
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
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

}  // namespace DiagnosticSummary
