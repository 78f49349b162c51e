#include "given/code_page.h"

#include <gtest/gtest.h>

namespace DiagnosticSummary {
namespace {

// The same table runs on both builds: iconv and MultiByteToWideChar give the same text.
TEST(CodePageText, ReadsTheCodePagesNetstatAndZipsAreWrittenIn) {
  struct Case {
    unsigned page;
    std::string bytes;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {850, "ABH\x99REN", "ABHÖREN"},
      {850, "\x9B \xFE", "ø ■"},
      {437, "\x9B \xFE", "¢ ■"},
      {437, "Protokolle f\x81r Support", "Protokolle für Support"},
      {866, "\x8F\x90\x8E\x91\x8B\x93\x98\x88\x82\x80\x8D\x88\x85", "ПРОСЛУШИВАНИЕ"},
      {866, "\x80\xAA\xE2\xA8\xA2\xAD\xEB\xA5 \xAF\xAE\xA4\xAA\xAB\xEE\xE7\xA5\xAD\xA8\xEF",
       "Активные подключения"},
      {852, "NAS\x9DUCHIWANIE", "NASŁUCHIWANIE"},
      {1250, "NAS\xA3UCHIWANIE P\xF8ij\xEDm\xE1", "NASŁUCHIWANIE Přijímá"},
      {1252,
       "\xC9"
       "COUTE \x80 ABH\xD6REN",
       "ÉCOUTE € ABHÖREN"},
      // A second byte 0x5C is part of its character, not a backslash.
      {932, "\x95\x5C\x8E\xA6", "表示"},
      {932, "\x83\x41\x83\x4E\x83\x65\x83\x42\x83\x75\x82\xC8\x90\xDA\x91\xB1", "アクティブな接続"},
      {932, "\xB1\\x", "ｱ\\x"},
      {932, "\x95", std::nullopt},  // cut inside a character
      {850, std::string("a\0b", 3), std::string("a\0b", 3)},
      {850, "", ""},
      {1, "x", std::nullopt},  // no such code page
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageText(c.page)(c.bytes), c.text) << c.page << " " << c.bytes;
  }
}

// One converter reads many texts, each from a fresh start.
TEST(CodePageText, EachTextIsReadOnItsOwn) {
  const CodePageText japanese(932);
  EXPECT_EQ(japanese("\x95"), std::nullopt);
  EXPECT_EQ(japanese("\x8E\xA6"), "示");
  EXPECT_EQ(japanese(std::string(3000, '\xB1')).value_or("").size(), 9000U);
}

}  // namespace
}  // namespace DiagnosticSummary
