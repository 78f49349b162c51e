#include <gtest/gtest.h>

#include "tavrin/error_text.h"

namespace TavrinDesk {
namespace {

TEST(ErrorTextWindows, SystemMessageKeepsItsLineBreak) {
  const std::wstring text = formatErrorText(3, L"");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");
}

}  // namespace
}  // namespace TavrinDesk
