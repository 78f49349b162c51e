#include <gtest/gtest.h>

#include "tavrin/error_text.h"

namespace TavrinDesk {
namespace {

// The wording differs between Windows, its languages and Wine: only the frame is fixed, and the
// system's text keeps its line break.
TEST(ErrorTextWindows, FramesTheSystemsTextWithItsLineBreak) {
  const std::wstring frame = L"opening: Error 3: ";
  const std::wstring text = formatErrorText(3, L"opening");
  ASSERT_GT(text.size(), frame.size() + 2);
  EXPECT_EQ(text.substr(0, frame.size()), frame);
  EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");
}

// The line keeps the frame and the system's words and drops only the line break after them.
TEST(ErrorTextWindows, TheLineEndsWithTheSystemsTextWithoutItsLineBreak) {
  for (const int code : {2, 3, 5, 32}) {
    SCOPED_TRACE(code);
    const std::wstring frame = L"opening: Error " + std::to_wstring(code) + L": ";
    const std::wstring line = formatErrorLine(code, L"opening");
    ASSERT_GT(line.size(), frame.size());
    EXPECT_EQ(line.substr(0, frame.size()), frame);
    EXPECT_NE(line.back(), L'\n');
    EXPECT_NE(line.back(), L'\r');
    EXPECT_EQ(line + L"\r\n", formatErrorText(code, L"opening"));
  }
}

}  // namespace
}  // namespace TavrinDesk
