/*
 * Checks wideToUtf8 and utf8ToWide against fixed expected strings, and validUtf8 alongside them on
 * the same broken input. A table of rows, each marked with the directions it holds for, drives the
 * conversions one way or both. Two further groups aim at how the conversions work inside: one
 * moves a special unit through an ASCII text, to meet the code that converts ASCII in groups, and
 * the other uses lengths around 4096, where the Windows build changes from a stack buffer to the
 * heap. Nothing is shared between the tests, so they can run in any order.
 */
#include "tavrin/text_conversion.h"

#include <gtest/gtest.h>

#include "tavrin/unicode.h"

namespace TavrinDesk {
namespace {

// Wide text as written here is UTF-16 on Windows and UTF-32 elsewhere; every row holds for both.
enum class Direction { Both, ToUtf8Only, ToWideOnly };

// One pair of equivalent texts. Rows that lose information go one way: a lone surrogate turns into
// U+FFFD, and converting that back gives EF BF BD's character, not the surrogate.
struct Row {
  const char* name;
  // Built from a literal, this ends at the literal's first NUL, so the embedded NUL row passes its
  // length of 5 to keep the units after it.
  std::wstring wide;
  std::string utf8;
  Direction direction;
};

TEST(TextConversion, Table) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xFF"
  // joined to "b" would read as the single escape FFB. Keep the split when editing such rows.
  const Row rows[] = {
      {"empty", L"", "", Direction::Both},
      {"ASCII", L"netstat1.log", "netstat1.log", Direction::Both},
      {"accented and non-Latin", L"caf\u00e9 \u00fc\u00df \u4e2d\u6587 \u0436 \u20ac",
       "caf\xC3\xA9 \xC3\xBC\xC3\x9F \xE4\xB8\xAD\xE6\x96\x87 \xD0\xB6 \xE2\x82\xAC",
       Direction::Both},
      {"one accented character", L"\u00e9", "\xC3\xA9", Direction::Both},
      {"outside the basic plane", L"\U0001F600", "\xF0\x9F\x98\x80", Direction::Both},
      {"U+0080", L"\x80", "\xC2\x80", Direction::Both},
      {"U+07FF", L"\x7FF", "\xDF\xBF", Direction::Both},
      {"U+0800", L"\x800", "\xE0\xA0\x80", Direction::Both},
      {"U+FFFD itself", L"\uFFFD", "\xEF\xBF\xBD", Direction::Both},
      {"U+FFFF", L"\xFFFF", "\xEF\xBF\xBF", Direction::Both},
      {"U+10000", L"\U00010000", "\xF0\x90\x80\x80", Direction::Both},
      {"U+10FFFF", L"\U0010FFFF", "\xF4\x8F\xBF\xBF", Direction::Both},

      // Wide text is read up to its first NUL; a lone surrogate is no character.
      {"embedded NUL", std::wstring(L"ab\0cd", 5), "ab", Direction::ToUtf8Only},
      {"lone lead surrogate", L"a\xD83D", "a\xEF\xBF\xBD", Direction::ToUtf8Only},
      {"lone trail surrogate", L"\xDC00z", "\xEF\xBF\xBDz", Direction::ToUtf8Only},
      {"surrogates in the wrong order", L"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD",
       Direction::ToUtf8Only},

      // Broken UTF-8: one U+FFFD per broken piece.
      {"byte that starts nothing", L"\uFFFD", "\xFF", Direction::ToWideOnly},
      {"byte that starts nothing, between letters", L"a\uFFFDb",
       "a\xFF"
       "b",
       Direction::ToWideOnly},
      {"FE", L"\uFFFD", "\xFE", Direction::ToWideOnly},
      {"lone continuation byte", L"\uFFFD", "\x80", Direction::ToWideOnly},
      {"lone continuation byte BF", L"\uFFFD", "\xBF", Direction::ToWideOnly},
      {"two continuation bytes: 2", L"\uFFFD\uFFFD", "\x80\x80", Direction::ToWideOnly},
      {"overlong C0 80: 2", L"\uFFFD\uFFFD", "\xC0\x80", Direction::ToWideOnly},
      {"overlong C1 BF: 2", L"\uFFFD\uFFFD", "\xC1\xBF", Direction::ToWideOnly},
      {"overlong E0 80 80: 2", L"\uFFFD\uFFFD", "\xE0\x80\x80", Direction::ToWideOnly},
      {"overlong E0 9F BF: 2", L"\uFFFD\uFFFD", "\xE0\x9F\xBF", Direction::ToWideOnly},
      {"overlong F0 80 80 80: 3", L"\uFFFD\uFFFD\uFFFD", "\xF0\x80\x80\x80", Direction::ToWideOnly},
      {"overlong F0 8F BF BF: 3", L"\uFFFD\uFFFD\uFFFD", "\xF0\x8F\xBF\xBF", Direction::ToWideOnly},
      {"surrogate ED A0 80: 2", L"\uFFFD\uFFFD", "\xED\xA0\x80", Direction::ToWideOnly},
      {"surrogate ED BF BF: 2", L"\uFFFD\uFFFD", "\xED\xBF\xBF", Direction::ToWideOnly},
      {"surrogate pair, each encoded: 4", L"\uFFFD\uFFFD\uFFFD\uFFFD", "\xED\xA0\xBD\xED\xB8\x80",
       Direction::ToWideOnly},
      {"above U+10FFFF, F4 90 80 80: 3", L"\uFFFD\uFFFD\uFFFD", "\xF4\x90\x80\x80",
       Direction::ToWideOnly},
      {"above U+10FFFF, F5 80 80 80: 4", L"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF5\x80\x80\x80",
       Direction::ToWideOnly},
      {"above U+10FFFF, F7 BF BF BF: 4", L"\uFFFD\uFFFD\uFFFD\uFFFD", "\xF7\xBF\xBF\xBF",
       Direction::ToWideOnly},
      {"five-byte form: 5", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", "\xF8\x88\x80\x80\x80",
       Direction::ToWideOnly},
      {"six-byte form: 6", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", "\xFC\x84\x80\x80\x80\x80",
       Direction::ToWideOnly},
      {"cut short at the end, C3", L"x\uFFFD", "x\xC3", Direction::ToWideOnly},
      {"cut short at the end, E2", L"\uFFFD", "\xE2", Direction::ToWideOnly},
      {"cut short at the end, E2 82", L"\uFFFD", "\xE2\x82", Direction::ToWideOnly},
      {"cut short at the end, F0 9F", L"\uFFFD", "\xF0\x9F", Direction::ToWideOnly},
      {"cut short at the end, F0 9F 98", L"\uFFFD", "\xF0\x9F\x98", Direction::ToWideOnly},
      {"cut short at the end, overlong E0 80", L"\uFFFD", "\xE0\x80", Direction::ToWideOnly},
      {"cut short at the end, overlong F0 80", L"\uFFFD", "\xF0\x80", Direction::ToWideOnly},
      {"cut short at the end, surrogate ED A0", L"\uFFFD", "\xED\xA0", Direction::ToWideOnly},
      {"cut short at the end, above U+10FFFF F4 90", L"\uFFFD", "\xF4\x90", Direction::ToWideOnly},
      {"cut short at the end, above U+10FFFF F4 90 80: 2", L"\uFFFD\uFFFD", "\xF4\x90\x80",
       Direction::ToWideOnly},
      {"cut short by ASCII, C3", L"\uFFFD(", "\xC3(", Direction::ToWideOnly},
      {"cut short by ASCII, E2 82", L"\uFFFD(", "\xE2\x82(", Direction::ToWideOnly},
      {"cut short by ASCII, F0 9F 98", L"\uFFFD(", "\xF0\x9F\x98(", Direction::ToWideOnly},
      {"cut short by ASCII, then a lone continuation byte", L"\uFFFD(\uFFFD", "\xE2(\xAC",
       Direction::ToWideOnly},
      {"cut short by ASCII inside a four-byte form", L"\uFFFD(\uFFFD", "\xF0\x9F(\x80",
       Direction::ToWideOnly},
      {"cut short by a new lead byte", L"\uFFFD\u00e9", "\xC3\xC3\xA9", Direction::ToWideOnly},
      {"a peer's reply, mixed", L"ok\uFFFD\uFFFD\uFFFD(\uFFFD\uFFFD\x01\x7F\uFFFD",
       "ok\xFF\xFE\xC3(\xED\xA0\x80\x01\x7F\x80", Direction::ToWideOnly},
  };
  // The mixed row shows the cutting at work: FF and FE give one U+FFFD each, C3 is cut short by
  // the parenthesis and gives a third, ED A0 is one piece and the 80 after it another, 01 and 7F
  // pass unchanged, and the last 80 is a piece of its own.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.direction != Direction::ToWideOnly) {
      EXPECT_EQ(wideToUtf8(row.wide), row.utf8);
    }
    // A row that reaches this block must have no NUL in utf8: c_str() would end the conversion
    // there, while validUtf8 goes on past it and puts U+FFFD in its place.
    if (row.direction != Direction::ToUtf8Only) {
      EXPECT_EQ(utf8ToWide(row.utf8.c_str()), row.wide);
      // The reader's validator cuts broken pieces as the conversion does: it gives the UTF-8 of
      // the row's wide text (which the rows both ways hold to wideToUtf8).
      EXPECT_EQ(validUtf8(row.utf8), wideToUtf8(row.wide));
    }
  }
}

// ASCII text converts several units at a time: a unit that ends the ASCII start or the text
// must be found at every place within such a group, next to any neighbour.
TEST(TextConversion, WideToUtf8FindsTheEndOfTheAsciiStartAnywhere) {
  struct Unit {
    const char* name;
    std::wstring wide;
    std::string utf8;
  };
  // The values lie on both sides of the limits of the ASCII test: 0 and 1, then 7F and 80. U+0100
  // and U+10000 have a low byte of 0, so code that looked at the narrowed byte alone would take
  // them for NUL.
  const Unit units[] = {
      {"NUL", std::wstring(1, L'\0'), ""},
      {"U+0001", L"\x01", "\x01"},
      {"U+007F", L"\x7F", "\x7F"},
      {"U+0080", L"\x80", "\xC2\x80"},
      {"U+00E9", L"\u00e9", "\xC3\xA9"},
      {"U+0100", L"\x100", "\xC4\x80"},
      {"U+10000", L"\U00010000", "\xF0\x90\x80\x80"},
  };
  // The wide and narrow texts must hold the same ASCII letters, since one index cuts both. With a
  // 32-bit wchar_t, 11 letters and the inserted unit make 12 units, three whole groups of four.
  const std::wstring wideText = L"abcdefghijk";
  const std::string text = "abcdefghijk";
  for (const auto& unit : units) {
    // The unit goes in before letter number at, so at least one letter follows it. With U+0080 at
    // 5, the POSIX code copies the first group, refuses the second, copies "e" singly and encodes
    // the rest one by one, giving "abcde", C2 80, "fghijk".
    for (std::size_t at = 0; at < text.size(); ++at) {
      SCOPED_TRACE(std::string(unit.name) + " at " + std::to_string(at));
      const std::wstring wide = wideText.substr(0, at) + unit.wide + wideText.substr(at);
      // A NUL ends the conversion, so the letters after it must be missing from the result; at 0
      // the expected text is empty.
      const bool endsText = unit.wide[0] == L'\0';
      const std::string expected =
          text.substr(0, at) + (endsText ? "" : unit.utf8 + text.substr(at));
      EXPECT_EQ(wideToUtf8(wide), expected);
    }
  }
}

// count copies of c, then last. Built in place: GCC 12 takes a wide string's append of a literal,
// inlined with _FORTIFY_SOURCE, for a wmemcpy past its buffer (a false warning).
std::wstring repeatedThen(std::size_t count, wchar_t c, wchar_t last) {
  // The extra unit is the place for last, so the text is never empty and back() is valid even for
  // a count of 0.
  std::wstring text(count + 1, c);
  text.back() = last;
  return text;
}

// The conversions try a 4096-unit buffer first (terminator included) and fall back to the heap.
TEST(TextConversion, WideToUtf8AcrossTheBufferBoundary) {
  struct Case {
    const char* name;
    std::wstring wide;
    std::string utf8;
  };
  // The boundary is counted in UTF-8 bytes, not wide units: 2047 two-byte characters and one
  // letter make 4095 bytes from 2048 units, and 4094 letters and one two-byte character make 4096
  // bytes from 4095 units.
  const Case cases[] = {
      {"4095 ASCII bytes fill the buffer", std::wstring(4095, L'a'), std::string(4095, 'a')},
      {"4096 ASCII bytes need the heap", std::wstring(4096, L'a'), std::string(4096, 'a')},
      {"far past the buffer", std::wstring(20000, L'z'), std::string(20000, 'z')},
      {"two-byte characters ending on the boundary", repeatedThen(2047, L'\u00e9', L'a'),
       [] {
         std::string s;
         for (int i = 0; i < 2047; ++i) s += "\xC3\xA9";
         return s + "a";
       }()},
      {"a two-byte character across the boundary", repeatedThen(4094, L'a', L'\u00e9'),
       std::string(4094, 'a') + "\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.name;
}

TEST(TextConversion, Utf8ToWideAcrossTheBufferBoundary) {
  // On Windows the call also writes the terminator: 4095 letters take exactly the 4096 units of
  // the buffer, and 4096 letters need 4097, which sends them to the second, measured call.
  for (std::size_t length : {4095u, 4096u, 4097u, 20000u}) {
    const std::string utf8(length, 'q');
    EXPECT_EQ(utf8ToWide(utf8.c_str()), std::wstring(length, L'q')) << length;
  }
  std::string accented;
  // Here 8200 bytes become 4100 units, still more than the buffer holds. On POSIX the text has no
  // ASCII start, so each character goes through utf8PieceAt.
  for (int i = 0; i < 4100; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(utf8ToWide(accented.c_str()), std::wstring(4100, L'\u00e9'));
}

}  // namespace
}  // namespace TavrinDesk
