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

}  // namespace
}  // namespace TavrinDesk
