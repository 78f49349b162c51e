#include <gtest/gtest.h>

#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace {

// Where wchar_t is UTF-32, units that UTF-16 would join or cannot hold are no characters.
TEST(TextConversionPosix, WideUnitsThatAreNoCharacter) {
  const std::pair<std::wstring, std::string> rows[] = {
      {L"\xD83D\xDE00", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::wstring(1, static_cast<wchar_t>(0x110000)) + L"a",
       "\xEF\xBF\xBD"
       "a"},
  };
  for (const auto& [wide, utf8] : rows) EXPECT_EQ(wideToUtf8(wide), utf8);
}

}  // namespace
}  // namespace TavrinDesk
