/*
 * Runs stored names through nameCodePage and entryNameText and checks the chosen page apart from
 * the decoded text. The two can differ: entryNameText falls back to cp850 when the chosen page
 * cannot decode the name, while nameCodePage still answers 932.
 */
#include "given/entry_name.h"

#include <gtest/gtest.h>

namespace DiagnosticSummary {
namespace {

// Names as Windows' Explorer and 7-Zip store them without the UTF-8 flag, in the writer's OEM
// code page, and the code page the rule takes them for.
TEST(EntryName, AnUnflaggedNameIsReadInTheCodePageItFits) {
  struct Case {
    const char* why;
    std::string stored;
    // What nameCodePage returns, which is not the page the text was read in when the fallback
    // steps in.
    unsigned page;
    std::string text;
  };
  // The rows sit on the edges of the rule. In "Men\x81\\logs" the byte 0x81 pairs with the
  // backslash for cp932, but one pair alone is not two in a row, and the Latin "n" before it rules
  // out cp866, so 850 is left.
  const Case cases[] = {
      {"ASCII", "logs/DiagnosticApp.log", 65001, "logs/DiagnosticApp.log"},
      {"UTF-8 without the flag", "Protokolle für Support", 65001, "Protokolle für Support"},
      {"Russian words", "\x8B\xAE\xA3\xA8 Tavrin/netstat1.log", 866, "Логи Tavrin/netstat1.log"},
      {"Ukrainian, which cp932 cannot pair", "\x86\xE3\xE0\xAD\xA0\xAB\xA8 Tavrin", 866,
       "Журнали Tavrin"},
      {"Russian that cp932 reads as hiragana", "\x82\xA0\xE8\xA8 \xAB\xAE\xA3\xA8", 866,
       "Ваши логи"},
      {"a German letter between Latin ones", "Protokolle f\x81r Support", 850,
       "Protokolle für Support"},
      {"two German letters, each a cp932 pair",
       "\x9A"
       "bergr\x94\xE1"
       "e",
       850, "Übergröße"},
      {"a German letter at the end", "Men\x81", 850, "Menü"},
      {"katakana", "\x83\x8D\x83O/DiagnosticApp.log", 932, "ログ/DiagnosticApp.log"},
      {"kanji with 0x5C as a second byte", "\x95\x5C\x8E\xA6\\logs", 932, "表示\\logs"},
      {"two kanji, the first with 0x5C as its second byte", "\x94\x5C\x97\xCD", 932, "能力"},
      {"a German letter before a backslash", "Men\x81\\logs", 850, "Menü\\logs"},
      {"a Russian word whose last letter pairs with the backslash after it",
       "\x8E\xE2\xE7\xF1\xE2\\logs", 866, "Отчёт\\logs"},
      {"Russian words before a backslash", "\x8E\xE2\xE7\xF1\xE2\xEB\\logs", 866, "Отчёты\\logs"},
      {"Cyrillic capitals, which end in a cp932 lead byte", "\x83\x8D\x83", 866, "ГНГ"},
      {"a lead byte at the end does not fit cp932", "\x83\x8D\xB0\x83", 850, "âì░â"},
      {"pairs cp932 leaves unassigned", "\xEB\xB0\xEB\xB0", 932, "Ù░Ù░"},
      {"a control character stays for the reports to escape", "a\x01\x81", 866, "a\x01Б"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nameCodePage(c.stored), c.page) << c.why;
    EXPECT_EQ(entryNameText(c.stored), c.text) << c.why;
  }
}

}  // namespace
}  // namespace DiagnosticSummary
