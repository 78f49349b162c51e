// UTF-8 and UTF-16 by one set of rules for the tool and the reader: characters encoded as UTF-8,
// UTF-8 cut into characters and broken pieces, checked and repaired, and UTF-16 units decoded.
// Broken UTF-8 is cut as MultiByteToWideChar cuts it under Wine, so that the POSIX conversion,
// the reader's checks and the Windows build agree piece for piece.
//
// Failures: none but memory's; what is no character becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace TavrinDesk {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends c as UTF-8; a surrogate or a value above U+10FFFF is appended as U+FFFD.
void appendUtf8(std::string& out, char32_t c);

// How many bytes appendUtf8 appends for c.
std::size_t utf8Length(char32_t c);

// One piece of UTF-8: a character, or a broken piece that stands for one U+FFFD. A piece is
// broken at a byte that cannot start a sequence (alone); at a lead byte whose continuation bytes
// stop early (the lead with those that follow it, up to the first byte that does not continue
// it); and at a lead byte whose first continuation byte makes an overlong form, a surrogate or a
// value above U+10FFFF (the two of them), so that ED A0 80 is two pieces.
struct Utf8Piece {
  std::size_t length = 0;                      // bytes, at least 1
  char32_t character = kReplacementCharacter;  // U+FFFD for a broken piece
  bool valid = false;                          // U+FFFD itself is a valid piece
  bool open = false;  // broken only by the text's end: more bytes could still make it whole
};

// The piece that starts at text[at]; at < text.size(). A NUL byte is the character U+0000.
Utf8Piece utf8PieceAt(std::string_view text, std::size_t at);

// The length of text's valid UTF-8 start. A NUL byte ends it too: the text is for reports.
std::size_t validUtf8Length(std::string_view text);

// text as valid UTF-8: each broken piece and each NUL byte becomes U+FFFD. Checked in place;
// only the text from the first bad byte on is rebuilt.
std::string validUtf8(std::string_view text);

enum class ByteOrder { little, big };

// bytes, without a byte-order mark, read as UTF-16 units in order, as UTF-8: a lone surrogate and
// half a unit at the end (a cut file) become U+FFFD, and U+0000 stays a NUL byte. The result is
// made at its final size, so it holds at most half again the bytes given (all text above U+07FF),
// half of them for ASCII.
std::string utf8OfUtf16Units(std::string_view bytes, ByteOrder order);

}  // namespace TavrinDesk
