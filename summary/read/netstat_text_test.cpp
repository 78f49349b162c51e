#include "read/netstat_text.h"

#include <gtest/gtest.h>

#include "read/netstat_ports.h"

namespace DiagnosticSummary {
namespace {

// units as UTF-16 bytes in the given order, with the mark given before them.
std::string utf16(std::string mark, std::u16string_view units, bool little = true) {
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    mark += little ? std::string{low, high} : std::string{high, low};
  }
  return mark;
}

// A German netstat line: the state "ABHÖREN", in UTF-8 below.
constexpr std::u16string_view kGermanUnits =
    u"  TCP    0.0.0.0:5001           DESKTOP-7Q:0           ABH\u00D6REN          2210\r\n";
const std::string kGermanUtf8 =
    "  TCP    0.0.0.0:5001           DESKTOP-7Q:0           ABH\xC3\x96REN          2210\r\n";
const std::string kGermanCp850 =
    "  TCP    0.0.0.0:5001           DESKTOP-7Q:0           ABH\x99REN          2210\r\n";

TEST(NetstatText, EachWayWindowsWritesItReadsAsUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"UTF-16LE with its mark (PowerShell's >)", utf16("\xFF\xFE", kGermanUnits), kGermanUtf8},
      {"UTF-16LE without a mark", utf16("", kGermanUnits), kGermanUtf8},
      {"UTF-16BE with its mark", utf16("\xFE\xFF", kGermanUnits, false), kGermanUtf8},
      {"UTF-16: a surrogate pair, a lone one", utf16("\xFF\xFE", u"a\U0001F600b\xD800\n"),
       "a\xF0\x9F\x98\x80"
       "b\xEF\xBF\xBD\n"},
      {"UTF-16 cut inside a unit", std::string("\xFF\xFEO\0K\0\n", 7), "OK\xEF\xBF\xBD"},
      {"only a UTF-16 mark", "\xFF\xFE", ""},
      {"a UTF-8 mark is dropped",
       "\xEF\xBB\xBF"
       "Aktive Verbindungen\r\n",
       "Aktive Verbindungen\r\n"},
      {"UTF-8 stays",
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\n"},
      {"cp850 (cmd's >)", kGermanCp850, kGermanUtf8},
      {"cp850's first and last letters, one of three bytes",
       "Zeichen in cp850: \x80\x9F\xFF \xFE 1\r\n",
       "Zeichen in cp850: \xC3\x87\xC6\x92\xC2\xA0 \xE2\x96\xA0 1\r\n"},
      {"UTF-8 and cp850 lines mixed",
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\n" +
           kGermanCp850 + "\xC3\xA9t\xC3\xA9",
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\n" +
           kGermanUtf8 + "\xC3\xA9t\xC3\xA9"},
      // A NUL, as a lost write leaves, does not make a UTF-8 line cp850 ("Gr├╝").
      {"UTF-8 with NULs", std::string("Gr\xC3\xBC\0\0\n", 7), std::string("Gr\xC3\xBC\0\0\n", 7)},
      {"only NULs, no UTF-16", std::string(6, '\0'), std::string(6, '\0')},
      // Past half again the file, cp850 lines lose their letters; UTF-8 lines stay.
      {"too many letters", "\xC3\xBC\n\xB0\xB1\xDB\n", "\xC3\xBC\n???\n"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(netstatText(c.bytes), c.expected) << c.name;
}

// A console's netstat in each language's OEM code page (or a file an editor saved in an ANSI one)
// reads as its words, and its listening line is still told by its foreign address.
TEST(NetstatText, EachLanguageReadsInTheCodePageOfItsWords) {
  struct Case {
    const char* language;
    std::string bytes;
    std::string text;
  };
  const std::string listening = "  TCP    0.0.0.0:5001           DESKTOP-7Q:0           ";
  const Case cases[] = {
      {"Russian (cp866)",
       "\x80\xAA\xE2\xA8\xA2\xAD\xEB\xA5 \xAF\xAE\xA4\xAA\xAB\xEE\xE7\xA5\xAD\xA8\xEF\r\n"
       "  \x88\xAC\xEF    \x8B\xAE\xAA\xA0\xAB\xEC\xAD\xEB\xA9 \xA0\xA4\xE0\xA5\xE1    "
       "\x82\xAD\xA5\xE8\xAD\xA8\xA9 \xA0\xA4\xE0\xA5\xE1    "
       "\x91\xAE\xE1\xE2\xAE\xEF\xAD\xA8\xA5    PID\r\n" +
           listening + "\x8F\x90\x8E\x91\x8B\x93\x98\x88\x82\x80\x8D\x88\x85   2210\r\n",
       "Активные подключения\r\n"
       "  Имя    Локальный адрес    Внешний адрес    Состояние    PID\r\n" +
           listening + "ПРОСЛУШИВАНИЕ   2210\r\n"},
      // On Japanese Windows the states stay English; the headings say the code page.
      {"Japanese (cp932)",
       "\x83\x41\x83N\x83\x65\x83\x42\x83u\x82\xC8\x90\xDA\x91\xB1\r\n"
       "  \x83v\x83\x8D\x83g\x83R\x83\x8B  \x83\x8D\x81[\x83J\x83\x8B "
       "\x83\x41\x83h\x83\x8C\x83X    \x8AO\x95\x94\x83\x41\x83h\x83\x8C\x83X    "
       "\x8F\xF3\x91\xD4    PID\r\n" +
           listening + "LISTENING       2210\r\n",
       "アクティブな接続\r\n"
       "  プロトコル  ローカル アドレス    外部アドレス    状態    PID\r\n" +
           listening + "LISTENING       2210\r\n"},
      {"Polish (cp852)", listening + "NAS\x9DUCHIWANIE   2210\r\n",
       listening + "NASŁUCHIWANIE   2210\r\n"},
      {"Polish saved as cp1250", listening + "NAS\xA3UCHIWANIE   2210\r\n",
       listening + "NASŁUCHIWANIE   2210\r\n"},
      {"German saved as cp1252", listening + "ABH\xD6REN         2210\r\n",
       listening + "ABHÖREN         2210\r\n"},
      {"French (cp850)",
       listening + "\x90"
                   "COUTE          2210\r\n",
       listening + "ÉCOUTE          2210\r\n"},
  };
  for (const auto& c : cases) {
    const std::string text = netstatText(c.bytes);
    EXPECT_EQ(text, c.text) << c.language;
    const auto lines = linesOfPort(text, 5001);
    ASSERT_EQ(lines.size(), 1U) << c.language;
    EXPECT_TRUE(lines[0].listening) << c.language;
    EXPECT_EQ(lines[0].pid, 2210U) << c.language;
  }
}

// Decoded, a German line reads as its letters and still as listening, from either file.
TEST(NetstatText, AGermanListeningLineThroughItsPort) {
  for (const std::string& bytes : {utf16("\xFF\xFE", kGermanUnits), kGermanCp850}) {
    const auto lines = linesOfPort(netstatText(bytes), 5001);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].line,
              "TCP    0.0.0.0:5001           DESKTOP-7Q:0           ABH\xC3\x96REN          2210");
    EXPECT_TRUE(lines[0].listening);
    EXPECT_EQ(lines[0].pid, 2210U);
  }
}

}  // namespace
}  // namespace DiagnosticSummary
