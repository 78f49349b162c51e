// For the fuzzers: what utf8ToWide followed by wideToUtf8 makes of any bytes, worked out from the
// code points that well-formed UTF-8 can hold rather than from the codec's own tables.
//
// The bytes are read up to the first NUL. Well-formed sequences stay as they are; each broken
// piece becomes U+FFFD. A piece ends before a byte that does not continue it, and right after a
// second byte with which no sequence can stay well-formed (an overlong form, a surrogate or a
// value above U+10FFFF, whatever follows); a byte that starts no sequence is a piece of its own.
#pragma once

#include <cstddef>
#include <string>

namespace fuzzing {

inline bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// How long the sequence is that a byte starts: 1 for ASCII, 0 for a byte that starts none
// (a continuation byte, C0 and C1, whose every sequence is overlong, and F5 to FF).
inline int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Whether some well-formed sequence starts with these two bytes: the range of code points that
// their completions span must reach beyond the overlong ones, hold more than surrogates and start
// at most at U+10FFFF.
inline bool canStayWellFormed(unsigned char lead, unsigned char second) {
  const int length = sequenceLength(lead);
  const int freeBits = 6 * (length - 2);  // bits that the bytes after the second one give
  const unsigned leadBits = lead & (0x7F >> length);
  const unsigned known = (leadBits << 6 | (second & 0x3F)) << freeBits;
  const unsigned least = known;
  const unsigned most = known | ((1u << freeBits) - 1);
  const unsigned smallestNotOverlong = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (most < smallestNotOverlong) return false;
  if (least >= 0xD800 && most <= 0xDFFF) return false;
  return least <= 0x10FFFF;
}

inline std::string replacedUtf8(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\0'));
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = sequenceLength(lead);
    std::size_t end = i + 1;
    bool broken = length == 0;
    while (!broken && end < i + length) {
      if (end == text.size() || !isContinuation(static_cast<unsigned char>(text[end]))) {
        broken = true;
        break;
      }
      ++end;
      if (end == i + 2 && !canStayWellFormed(lead, static_cast<unsigned char>(text[i + 1])))
        broken = true;
    }
    out += broken ? std::string("\xEF\xBF\xBD") : text.substr(i, end - i);
    i = end;
  }
  return out;
}

}  // namespace fuzzing
