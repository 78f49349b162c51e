#include "tavrin/error_text.h"

#include <gtest/gtest.h>

namespace TavrinDesk {
namespace {

TEST(ErrorText, FramesCodeAndSystemMessage) {
  const std::wstring message = getSystemErrorMessage(2);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(formatErrorText(2, L""), L"Error 2: " + message);
  EXPECT_EQ(formatErrorText(2, L"opening"), L"opening: Error 2: " + message);
}

TEST(ErrorText, CodeWithoutSystemTextHasEmptyRemainder) {
  EXPECT_EQ(getSystemErrorMessage(-123456), L"");
  EXPECT_EQ(formatErrorText(-123456, L""), L"Error -123456: ");
  EXPECT_EQ(formatErrorText(987654, L"ctx"), L"ctx: Error 987654: ");
}

}  // namespace
}  // namespace TavrinDesk
