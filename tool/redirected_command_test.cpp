#include "redirected_command.h"

#include <gtest/gtest.h>

namespace DiagnosticApp {
namespace {

TEST(RedirectedCommand, SplitsTheToolsCommandLines) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
    std::string path;
  };
  const Case cases[] = {
      // The four lines the tool builds; the fourth has no blank before ">".
      {"netstat.exe -r > \"C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs\\netstat1.log\"",
       {"netstat.exe", "-r"},
       "C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs\\netstat1.log"},
      {"netstat.exe -a -o > \"C:\\l\\netstat2.log\"",
       {"netstat.exe", "-a", "-o"},
       "C:\\l\\netstat2.log"},
      {"netsh firewall show state > \"/home/u/.local/share/TavrinDesk/logs\\netstat3.log\"",
       {"netsh", "firewall", "show", "state"},
       "/home/u/.local/share/TavrinDesk/logs\\netstat3.log"},
      {"netsh firewall show config> \"\\relY\\TavrinDesk\\logs\\netstat4.log\"",
       {"netsh", "firewall", "show", "config"},
       "\\relY\\TavrinDesk\\logs\\netstat4.log"},
      // Nothing in the path is interpreted: %NAME%, quotes, $(...), backquotes, ; and &.
      {"netstat.exe -r > \"C:\\AppData\\P%OS%Q\\netstat1.log\"",
       {"netstat.exe", "-r"},
       "C:\\AppData\\P%OS%Q\\netstat1.log"},
      {"netstat.exe -r > \"/t/a\"b $(id) `id`;x&y\\netstat1.log\"",
       {"netstat.exe", "-r"},
       "/t/a\"b $(id) `id`;x&y\\netstat1.log"},
      // UTF-8 bytes of "Lokál ü€" pass through unchanged.
      {"netstat.exe -r > \"C:\\Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC\\netstat1.log\"",
       {"netstat.exe", "-r"},
       "C:\\Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC\\netstat1.log"},
      // Blanks around the quoted path do not belong to it; blanks inside do.
      {"netsh firewall show config>   \" a b \"  ",
       {"netsh", "firewall", "show", "config"},
       " a b "},
      {"netstat.exe -r", {"netstat.exe", "-r"}, ""},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    const RedirectedCommand command = parseRedirectedCommand(c.line);
    EXPECT_EQ(command.words, c.words) << c.line;
    EXPECT_EQ(command.outputPath, c.path) << c.line;
  }
}

}  // namespace
}  // namespace DiagnosticApp
