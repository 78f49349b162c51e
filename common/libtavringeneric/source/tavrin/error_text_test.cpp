#include "tavrin/error_text.h"

#include <gtest/gtest.h>

namespace TavrinDesk {
namespace {

// What the system says for a code it knows is each system's test's business
// (error_text_posix_test.cpp, error_text_win32_test.cpp).
TEST(ErrorText, CodeWithoutSystemTextHasEmptyRemainder) {
  EXPECT_EQ(getSystemErrorMessage(-123456), L"");
  EXPECT_EQ(formatErrorText(-123456, L""), L"Error -123456: ");
  EXPECT_EQ(formatErrorText(987654, L"ctx"), L"ctx: Error 987654: ");
  EXPECT_EQ(formatErrorLine(-123456, L""), L"Error -123456: ");
  EXPECT_EQ(formatErrorLine(987654, L"ctx"), L"ctx: Error 987654: ");
}

}  // namespace
}  // namespace TavrinDesk
