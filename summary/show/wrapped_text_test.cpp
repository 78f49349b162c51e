/*
 * Checks the wrapping through its one public function, with a table of texts, widths and the exact
 * results expected. Each row isolates one rule, so its label, printed on a failure, tells which
 * rule broke. The widths are chosen close to the limit: a column more or less would often give
 * another result.
 */
#include "show/wrapped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

TEST(WrappedText, LongLinesBreakAtBlanksKeepingWhatMustStayWhole) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t width;
    std::vector<std::string> unbreakable;
    std::string wrapped;
  };
  // In the numbered step, "12. aaa bbb" fills exactly 11 columns and still fits; " ccc" would make
  // 15, so it moves down under an indent of 4. The unbreakable command is 29 columns against a
  // width of 24 and so overruns it rather than being split. The umlaut row is 10 bytes but 9
  // columns, so it stays on one line.
  const Case cases[] = {
      {"short lines as they are", "one two\n  three\n", 7, {}, "one two\n  three\n"},
      {"broken at the last blank that fits", "aaa bbb ccc ddd", 8, {}, "aaa bbb\nccc ddd"},
      {"the indentation kept", "  aaa bbb ccc", 9, {}, "  aaa bbb\n  ccc"},
      {"a numbered step's text under its text", "12. aaa bbb ccc", 11, {}, "12. aaa bbb\n    ccc"},
      {"a word longer than the width on its own line",
       "a bbbbbbbbbbbb c",
       5,
       {},
       "a\nbbbbbbbbbbbb\nc"},
      {"a quoted text whole",
       "run tasklist /FI \"PID eq 2210\" now",
       20,
       {},
       "run tasklist /FI\n\"PID eq 2210\" now"},
      {"an unbreakable text whole",
       "type DiagnosticApp.exe --a 1 --b 2 by hand",
       24,
       {"DiagnosticApp.exe --a 1 --b 2"},
       "type\nDiagnosticApp.exe --a 1 --b 2\nby hand"},
      {"a path with blanks whole",
       "  C:\\Program Files (x86)\\Tavrin Desk: found",
       30,
       {"C:\\Program Files (x86)\\Tavrin Desk"},
       "  C:\\Program Files (x86)\\Tavrin Desk:\n  found"},
      {"an option with its value",
       "give it --language de to have it",
       16,
       {},
       "give it\n--language de to\nhave it"},
      {"characters counted, not bytes", "ABH\xC3\x96REN x", 9, {}, "ABH\xC3\x96REN x"},
      {"several blanks in a row are one break", "aaa   bbb", 4, {}, "aaa\nbbb"},
      {"no trailing line feed added", "aaa bbb", 3, {}, "aaa\nbbb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wrappedText(c.text, c.width, c.unbreakable), c.wrapped) << c.what;
}

}  // namespace
}  // namespace DiagnosticSummary
