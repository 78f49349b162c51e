/*
 * Runs languageOfFiles over a table of small file texts and checks both the language code and the
 * quoted evidence. It works on the real language table, so a change to that table's order or
 * evidence texts can change what is expected here.
 */
#include "decide/files_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

TEST(FilesLanguage, TheLanguageMostOfWhoseTextsTheFilesShow) {
  struct Case {
    const char* what;
    std::vector<FilesText> texts;
    const char* code;      // nullptr: none shown
    const char* evidence;  // the first found of it
  };
  // Umlauts are written as UTF-8 bytes; the escape before REN ends there because R is no hex
  // digit. In the last case English counts 1 for its three LISTENING and German counts 2, so de
  // wins.
  const Case cases[] = {
      {"nothing of any language", {{"netstat2.log", "TCP 127.0.0.1:5001"}}, nullptr, ""},
      {"a German netstat",
       {{"netstat2.log", "TCP 0.0.0.0:5001 H:0 ABH\xC3\x96REN 2210\nTCP a b HERGESTELLT 1"}},
       "de",
       "netstat2.log: \"ABH\xC3\x96REN\""},
      {"a German error text in the log",
       {{"netstat2.log", ""},
        {"DiagnosticApp.log", "Error 3: Das System kann den angegebenen Pfad nicht finden."}},
       "de",
       "DiagnosticApp.log: \"Das System kann\""},
      {"a copy Explorer named in German",
       {{"where the files were", "the folder logs - Kopie inside the folder given"}},
       "de",
       "where the files were: \" - Kopie\""},
      {"an English netstat",
       {{"netstat2.log", "TCP 0.0.0.0:5001 H:0 LISTENING 2210"}},
       "en",
       "netstat2.log: \"LISTENING\""},
      // One text of each: the first language in the table, English.
      {"as much of each",
       {{"netstat2.log", "LISTENING ABH\xC3\x96REN"}},
       "en",
       "netstat2.log: \"LISTENING\""},
      {"more German than English",
       {{"netstat2.log", "LISTENING ABH\xC3\x96REN HERGESTELLT"}},
       "de",
       "netstat2.log: \"ABH\xC3\x96REN\""},
      // A text seen many times counts once.
      {"one English text often, two German ones",
       {{"netstat2.log", "LISTENING LISTENING LISTENING HERGESTELLT WARTEND"}},
       "de",
       "netstat2.log: \"HERGESTELLT\""},
  };
  for (const auto& c : cases) {
    const auto found = languageOfFiles(c.texts);
    // ASSERT_EQ leaves the test at the first mismatch, so later cases do not run; it also ensures
    // that c.code is not null below whenever found has a value.
    ASSERT_EQ(found.has_value(), c.code != nullptr) << c.what;
    if (!found) continue;
    EXPECT_EQ(found->language->code, c.code) << c.what;
    EXPECT_EQ(found->evidence, c.evidence) << c.what;
  }
}

}  // namespace
}  // namespace DiagnosticSummary
