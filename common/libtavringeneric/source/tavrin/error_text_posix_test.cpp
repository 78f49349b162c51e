#include <gtest/gtest.h>

#include "tavrin/error_text.h"

namespace TavrinDesk {
namespace {

TEST(ErrorTextPosix, TheCLibrarysTextForTheCode) {
  struct Case {
    int code;
    const wchar_t* context;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {2, L"", L"Error 2: No such file or directory"},
      {2, L"opening", L"opening: Error 2: No such file or directory"},
      {111, L"", L"Error 111: Connection refused"},
      {110, L"connect", L"connect: Error 110: Connection timed out"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatErrorText(c.code, c.context), c.expected);
    EXPECT_EQ(formatErrorLine(c.code, c.context), c.expected);  // no line break to take off
  }
}

}  // namespace
}  // namespace TavrinDesk
