#include "show/standard_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace DiagnosticSummary {
namespace {

// A console gets whole characters only: a piece that ends inside one holds it back.
TEST(StandardStream, APieceEndsAfterItsLastWholeCharacter) {
  struct Case {
    std::string text;
    std::size_t whole;
  };
  const Case cases[] = {
      {"", 0},
      {"plain", 5},
      {"Zo\xC3\xAB", 4},         // ë whole
      {"Zo\xC3", 2},             // ë cut after its lead byte
      {"\xE6\x97\xA5", 3},       // 日 whole
      {"a\xE6\x97", 1},          // 日 cut after two of three bytes
      {"a\xE6", 1},              // 日 cut after its lead byte
      {"\xF0\x9F\x98\x80", 4},   // 😀 whole
      {"ab\xF0\x9F\x98", 2},     // 😀 cut after three of four bytes
      {"ab\xF0", 2},             // 😀 cut after its lead byte
      {"a\xC3\xAB\xF0\x9F", 3},  // a whole ë, then 😀 cut
      {"a\x80\x80\x80", 4},      // continuation bytes without a lead: no UTF-8
      {"a\xFF", 2},              // a byte that starts nothing
      {"\xE6\x97\xA5\xA5", 4},   // one continuation byte too many: no UTF-8
      {"a\xC0", 2},              // C0 starts no sequence: nothing to wait for
      {"a\xF5", 2},              // nor does F5
      {"a\xE0\x80", 3},          // overlong: broken already, whatever follows
      {"a\xF4\x90", 3},          // above U+10FFFF: broken already
      {"a\xE0\xA0", 1},          // U+0800 cut after two of three bytes
  };
  for (const auto& c : cases) EXPECT_EQ(wholeUtf8Length(c.text), c.whole) << c.text;
}

}  // namespace
}  // namespace DiagnosticSummary
