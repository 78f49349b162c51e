#include "given/valid_utf8.h"

namespace DiagnosticSummary {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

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

struct Piece {
  std::size_t length;
  bool valid;
};

// The piece of text that starts at i: a character, or a broken piece that is one U+FFFD.
Piece pieceAt(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) return {1, b != 0};
  const Lead lead = leadOf(b);
  std::size_t j = i + 1;
  for (int taken = 0; taken < lead.continuations; ++taken) {
    const auto c = j < text.size() ? static_cast<unsigned char>(text[j]) : 0;
    if (c < 0x80 || c > 0xBF) return {j - i, false};  // cut short: c starts the next piece
    ++j;
    // A first continuation byte outside the lead's range breaks the piece but belongs to it.
    if (taken == 0 && (c < lead.low || c > lead.high)) return {j - i, false};
  }
  return {j - i, lead.continuations > 0};
}

}  // namespace

std::size_t validUtf8Length(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // ASCII, the bulk of any log, a byte at a time without the piece's bookkeeping.
    if (static_cast<unsigned char>(text[i]) - 1U < 0x7FU) {
      ++i;
      continue;
    }
    const Piece piece = pieceAt(text, i);
    if (!piece.valid) return i;
    i += piece.length;
  }
  return i;
}

std::string validUtf8(std::string_view text) {
  std::size_t i = validUtf8Length(text);
  std::string result(text.substr(0, i));
  while (i < text.size()) {
    const Piece piece = pieceAt(text, i);
    if (piece.valid)
      result += text.substr(i, piece.length);
    else
      result += kReplacement;
    i += piece.length;
  }
  return result;
}

}  // namespace DiagnosticSummary
