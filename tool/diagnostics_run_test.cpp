#include "diagnostics_run.h"

#include <gtest/gtest.h>

namespace DiagnosticApp {
namespace {

TEST(NetworkStateCommandLines, CarryTheLogFolderAsWritten) {
  struct Case {
    std::wstring folder;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {L"C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs",
       {
           "netstat.exe -r > \"C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs\\netstat1.log\"",
           "netstat.exe -a -o > \"C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs\\netstat2.log\"",
           "netsh firewall show state > "
           "\"C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs\\netstat3.log\"",
           "netsh firewall show config> "
           "\"C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs\\netstat4.log\"",
       }},
      // "%" in the folder is text, not a format directive or a variable.
      {L"C:\\AppData\\P%OS%Q\\%s%1%%",
       {
           "netstat.exe -r > \"C:\\AppData\\P%OS%Q\\%s%1%%\\netstat1.log\"",
           "netstat.exe -a -o > \"C:\\AppData\\P%OS%Q\\%s%1%%\\netstat2.log\"",
           "netsh firewall show state > \"C:\\AppData\\P%OS%Q\\%s%1%%\\netstat3.log\"",
           "netsh firewall show config> \"C:\\AppData\\P%OS%Q\\%s%1%%\\netstat4.log\"",
       }},
      // "Lokál ü€" and U+1F600 (beyond 16 bits) as UTF-8 bytes.
      {L"\\Lok\u00e1l \u00fc\u20ac\U0001F600",
       {
           "netstat.exe -r > \"\\Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\\netstat1.log\"",
           "netstat.exe -a -o > "
           "\"\\Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\\netstat2.log\"",
           "netsh firewall show state > "
           "\"\\Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\\netstat3.log\"",
           "netsh firewall show config> "
           "\"\\Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\\netstat4.log\"",
       }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(networkStateCommandLines([&] { return c.folder; }), c.lines);
  }
}

TEST(NetworkStateCommandLines, AskForTheFolderAnewForEachLine) {
  const wchar_t* const folders[] = {L"a", L"b", L"c", L"d"};
  size_t asked = 0;
  const auto lines = networkStateCommandLines([&] { return folders[asked++ % 4]; });
  EXPECT_EQ(asked, 4u);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "netstat.exe -r > \"a\\netstat1.log\"",
                       "netstat.exe -a -o > \"b\\netstat2.log\"",
                       "netsh firewall show state > \"c\\netstat3.log\"",
                       "netsh firewall show config> \"d\\netstat4.log\"",
                   }));
}

}  // namespace
}  // namespace DiagnosticApp
