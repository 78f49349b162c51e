/*
 * Checks the UTF-8 and UTF-16 functions directly, below the level of the wide text conversions.
 * The tests go from encoding one character, through cutting one piece out of a text, to validating
 * and repairing whole texts and decoding UTF-16 bytes. Each is a table of inputs with results
 * written out by hand, walked by a loop that names the failing case, so a new edge case is usually
 * one more row.
 */
#include "tavrin/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace TavrinDesk {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytesOf(const char (&literal)[N]) {
  // N counts the terminator the compiler adds, hence N - 1: "o\0k\0" gives four bytes, and an
  // empty literal gives an empty string. A plain conversion from the literal would stop at the
  // first NUL.
  return std::string(literal, N - 1);
}

TEST(Unicode, AppendUtf8AtEachLengthsEdges) {
  struct Case {
    char32_t c;
    std::string utf8;
  };
  // The rows stand in pairs on either side of each change of length: 7F and 80, 7FF and 800, FFFF
  // and 10000. The last ones pass 10FFFF, where the result falls back to the three bytes of
  // U+FFFD.
  const Case cases[] = {
      {0x0, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xD800, kFffd},  // surrogates are no characters
      {0xDFFF, kFffd},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFD, kFffd},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, kFffd},
      {0xFFFFFFFF, kFffd},
  };
  for (const auto& c : cases) {
    // C++20 deletes the stream output of char32_t to a narrow stream, so the value is traced as a
    // number.
    SCOPED_TRACE(static_cast<unsigned long>(c.c));
    // The text starts with a letter to show that appendUtf8 adds to what is there and does not
    // replace it.
    std::string out = "x";
    appendUtf8(out, c.c);
    EXPECT_EQ(out, "x" + c.utf8);
    // utf8OfUtf16Units reserves its result by utf8Length and fills it by appendUtf8, so the two
    // must agree for replaced values too.
    EXPECT_EQ(utf8Length(c.c), c.utf8.size());
  }
}

TEST(Unicode, Utf8PieceAtCutsCharactersAndBrokenPieces) {
  struct Case {
    const char* name;
    std::string text;
    // Where the piece starts. The length is counted from here, not from the start of text: E2 82
    // after an "x" has length 2.
    std::size_t at;
    std::size_t length;
    char32_t character;
    bool valid;
    bool open;
  };
  // E0 80 and E2 82 both end one byte early, yet only the second is open: 80 is outside the range
  // A0 to BF that E0 allows, so no further byte could mend that piece.
  const Case cases[] = {
      {"ASCII", "ab", 1, 1, U'b', true, false},
      {"NUL", std::string("a\0", 2), 1, 1, 0, true, false},
      {"two bytes", "\xC3\xA9z", 0, 2, 0xE9, true, false},
      {"three bytes", "\xE2\x82\xAC", 0, 3, 0x20AC, true, false},
      {"four bytes", "a\xF0\x9F\x98\x80", 1, 4, 0x1F600, true, false},
      {"U+FFFD itself", "\xEF\xBF\xBD", 0, 3, 0xFFFD, true, false},
      {"a byte that starts nothing", "\xFF\x80", 0, 1, 0xFFFD, false, false},
      {"C0 starts nothing", "\xC0\x80", 0, 1, 0xFFFD, false, false},
      {"F5 starts nothing", "\xF5\x80\x80\x80", 0, 1, 0xFFFD, false, false},
      {"a lone continuation byte", "\x80", 0, 1, 0xFFFD, false, false},
      {"cut short by ASCII", "\xE2\x82(", 0, 2, 0xFFFD, false, false},
      {"cut short by a new lead byte", "\xC3\xC3\xA9", 0, 1, 0xFFFD, false, false},
      {"overlong: the first continuation belongs", "\xE0\x80\x80", 0, 2, 0xFFFD, false, false},
      {"surrogate: the first continuation belongs", "\xED\xA0\x80", 0, 2, 0xFFFD, false, false},
      {"above U+10FFFF: the first continuation belongs", "\xF4\x90\x80\x80", 0, 2, 0xFFFD, false,
       false},
      {"broken at the end by its first continuation", "\xE0\x80", 0, 2, 0xFFFD, false, false},
      {"open: a lead byte at the end", "ab\xC3", 2, 1, 0xFFFD, false, true},
      {"open: three of four bytes at the end", "\xF0\x9F\x98", 0, 3, 0xFFFD, false, true},
      {"open: two of three bytes at the end", "x\xE2\x82", 1, 2, 0xFFFD, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Utf8Piece piece = utf8PieceAt(c.text, c.at);
    EXPECT_EQ(piece.length, c.length);
    EXPECT_EQ(static_cast<unsigned long>(piece.character), static_cast<unsigned long>(c.character));
    EXPECT_EQ(piece.valid, c.valid);
    EXPECT_EQ(piece.open, c.open);
  }
}

// The conversion's table (text_conversion_test.cpp) holds the cutting of broken pieces for the
// validator too; here what is the validator's own: the valid start, NUL bytes, text kept as is.
TEST(Unicode, ValidUtf8KeepsTheValidStartAndReplacesWhatFollows) {
  struct Case {
    const char* name;
    std::string text;
    // In bytes, not characters: "caf", C3 A9, a space and a four-byte character make 3 + 2 + 1 + 4
    // = 10.
    std::size_t validLength;
    std::string valid;
  };
  const Case cases[] = {
      {"empty", "", 0, ""},
      {"ASCII", "netstat1.log", 12, "netstat1.log"},
      {"valid, not ASCII", "caf\xC3\xA9 \xF0\x9F\x98\x80", 10, "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"U+FFFD is valid", "\xEF\xBF\xBD!", 4, "\xEF\xBF\xBD!"},
      {"NUL bytes are replaced", std::string("a\0b\xFF", 4), 1, "a" + kFffd + "b" + kFffd},
      {"NUL first", std::string("\0", 1), 0, kFffd},
      {"valid after a broken piece is kept", "\xC3\xA9\xFF\xC3\xA9", 2,
       "\xC3\xA9" + kFffd + "\xC3\xA9"},
      {"a surrogate: two pieces", "ab\xED\xA0\x80", 2, "ab" + kFffd + kFffd},
      {"cut at the end", "caf\xC3", 3, "caf" + kFffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validUtf8Length(c.text), c.validLength);
    EXPECT_EQ(validUtf8(c.text), c.valid);
  }
}

TEST(Unicode, Utf8OfUtf16UnitsInEitherByteOrder) {
  struct Case {
    const char* name;
    std::string bytes;
    ByteOrder order;
    std::string utf8;
  };
  const ByteOrder le = ByteOrder::little;
  const ByteOrder be = ByteOrder::big;
  // The pair 3D D8 00 DE reads as D83D DE00, which gives 10000 + (3D << 10) + 200 = 1F600 in hex.
  // With two leads in a row, the first is replaced without using up the second, which still joins
  // the trail after it.
  const Case cases[] = {
      {"empty", bytesOf(""), le, ""},
      {"ASCII, little", bytesOf("o\0k\0"), le, "ok"},
      {"ASCII, big", bytesOf("\0o\0k"), be, "ok"},
      {"U+00E9, little", bytesOf("\xE9\0"), le, "\xC3\xA9"},
      {"U+00E9, big", bytesOf("\0\xE9"), be, "\xC3\xA9"},
      {"U+0800 and U+FFFF", bytesOf("\x00\x08\xFF\xFF"), le, "\xE0\xA0\x80\xEF\xBF\xBF"},
      {"a surrogate pair, little", bytesOf("\x3D\xD8\x00\xDE"), le, "\xF0\x9F\x98\x80"},
      {"a surrogate pair, big", bytesOf("\xD8\x3D\xDE\x00"), be, "\xF0\x9F\x98\x80"},
      {"U+10FFFF", bytesOf("\xDB\xFF\xDF\xFF"), be, "\xF4\x8F\xBF\xBF"},
      {"a lone lead surrogate at the end", bytesOf("\x3D\xD8"), le, kFffd},
      {"a lone lead surrogate before a letter",
       bytesOf("\x3D\xD8"
               "A\0"),
       le, kFffd + "A"},
      {"two lead surrogates", bytesOf("\x3D\xD8\x3D\xD8\x00\xDE"), le, kFffd + "\xF0\x9F\x98\x80"},
      {"a lone trail surrogate",
       bytesOf("\x00\xDC"
               "A\0"),
       le, kFffd + "A"},
      {"surrogates in the wrong order", bytesOf("\x00\xDE\x3D\xD8"), le, kFffd + kFffd},
      {"U+0000 stays a NUL byte", bytesOf("\0\0a\0"), le, std::string("\0a", 2)},
      {"half a unit at a cut end", bytesOf("A\0B"), le, "A" + kFffd},
      {"a single byte", bytesOf("A"), be, kFffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8OfUtf16Units(c.bytes, c.order), c.utf8);
  }
}

}  // namespace
}  // namespace TavrinDesk
