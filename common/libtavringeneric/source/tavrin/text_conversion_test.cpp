#include "tavrin/text_conversion.h"

#include <gtest/gtest.h>

namespace TavrinDesk {
namespace {

TEST(TextConversion, EmptyInputGivesEmptyOutput) {
  EXPECT_EQ(wideToUtf8(L""), "");
  EXPECT_EQ(utf8ToWide(""), L"");
}

TEST(TextConversion, WideInputStopsAtEmbeddedNul) {
  EXPECT_EQ(wideToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(TextConversion, NonAsciiRoundTrips) {
  const std::wstring text = L"caf\u00e9 \u00fc\u00df \u4e2d\u6587 \u0436 \u20ac";
  const std::string utf8 = wideToUtf8(text);
  EXPECT_EQ(utf8, "caf\xC3\xA9 \xC3\xBC\xC3\x9F \xE4\xB8\xAD\xE6\x96\x87 \xD0\xB6 \xE2\x82\xAC");
  EXPECT_EQ(utf8ToWide(utf8.c_str()), text);
  EXPECT_EQ(wideToUtf8(L"\u00e9"), "\xC3\xA9");
}

TEST(TextConversion, CharacterOutsideBasicPlaneRoundTrips) {
  const std::string utf8 = "\xF0\x9F\x98\x80";  // U+1F600
  const std::wstring wide = utf8ToWide(utf8.c_str());
  EXPECT_FALSE(wide.empty());
  EXPECT_EQ(wideToUtf8(wide), utf8);
}

// The conversions try a 4096-unit buffer first (terminator included) and fall back to the heap.
TEST(TextConversion, WideToUtf8AcrossTheBufferBoundary) {
  struct Case {
    const char* name;
    std::wstring wide;
    std::string utf8;
  };
  const Case cases[] = {
      {"4095 ASCII bytes fill the buffer", std::wstring(4095, L'a'), std::string(4095, 'a')},
      {"4096 ASCII bytes need the heap", std::wstring(4096, L'a'), std::string(4096, 'a')},
      {"far past the buffer", std::wstring(20000, L'z'), std::string(20000, 'z')},
      {"two-byte characters ending on the boundary", std::wstring(2047, L'\u00e9') + L"a",
       [] {
         std::string s;
         for (int i = 0; i < 2047; ++i) s += "\xC3\xA9";
         return s + "a";
       }()},
      {"a two-byte character across the boundary", std::wstring(4094, L'a') + L"\u00e9",
       std::string(4094, 'a') + "\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(wideToUtf8(c.wide), c.utf8) << c.name;
}

TEST(TextConversion, Utf8ToWideAcrossTheBufferBoundary) {
  for (std::size_t length : {4095u, 4096u, 4097u, 20000u}) {
    const std::string utf8(length, 'q');
    EXPECT_EQ(utf8ToWide(utf8.c_str()), std::wstring(length, L'q')) << length;
  }
  std::string accented;
  for (int i = 0; i < 4100; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(utf8ToWide(accented.c_str()), std::wstring(4100, L'\u00e9'));
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacter) {
  struct Case {
    const char* input;
    std::wstring expected;
  };
  const Case cases[] = {
      {"\xFF", L"\uFFFD"},
      {"a\xFF"
       "b",
       L"a\uFFFDb"},
      {"\x80", L"\uFFFD"},
      {"x\xC3", L"x\uFFFD"},
      {"\xC3(", L"\uFFFD("},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ToWide(c.input), c.expected) << c.input;
}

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
