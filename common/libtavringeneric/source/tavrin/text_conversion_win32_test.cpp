#include <gtest/gtest.h>

#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace {

TEST(TextConversionWindows, HeapPathCountsUtf16Units) {
  // 4095 units + terminator fit the stack buffer: a supplementary character is two units.
  std::string utf8(4093, 'a');
  utf8 += "\xF0\x9F\x98\x80";
  const std::wstring wide = utf8ToWide(utf8.c_str());
  EXPECT_EQ(wide.size(), 4095u);
  EXPECT_EQ(wideToUtf8(wide), utf8);
  utf8 += "b";
  EXPECT_EQ(utf8ToWide(utf8.c_str()).size(), 4096u);
}

}  // namespace
}  // namespace TavrinDesk
