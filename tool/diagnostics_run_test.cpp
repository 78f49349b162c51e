#include "diagnostics_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tavrin/error_text.h"
#include "tavrin/testing/collecting_sink.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

// Each command's program and arguments as the tool's table gives them, its output into its file in
// the log folder, and shown as the tool has always named it (the fourth without a blank before
// ">"). Nothing in the folder is interpreted: "%", quotes, "$(...)", backquotes, ";" and "&" are
// text, and UTF-8 passes through.
TEST(NetworkStateCommands, CarryTheLogFolderAsWritten) {
  struct Expected {
    std::string program;
    std::vector<std::string> arguments;
    std::string path;
    std::string shown;
  };
  struct Case {
    std::wstring folder;
    std::string folderText;  // as UTF-8
  };
  const Case cases[] = {
      {L"C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs",
       "C:\\Users\\u\\AppData\\Local\\TavrinDesk\\logs"},
      // "%" in the folder is text, not a format directive or a variable.
      {L"C:\\AppData\\P%OS%Q\\%s%1%%", "C:\\AppData\\P%OS%Q\\%s%1%%"},
      {L"/t/a\"b $(id) `id`;x&y", "/t/a\"b $(id) `id`;x&y"},
      // "Lokál ü€" and U+1F600 (beyond 16 bits) as UTF-8 bytes.
      {L"\\Lok\u00e1l \u00fc\u20ac\U0001F600",
       "\\Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    const std::string& f = c.folderText;
    const Expected expected[] = {
        {"netstat.exe",
         {"-r"},
         f + "\\netstat1.log",
         "netstat.exe -r > \"" + f + "\\netstat1.log\""},
        {"netstat.exe",
         {"-a", "-o"},
         f + "\\netstat2.log",
         "netstat.exe -a -o > \"" + f + "\\netstat2.log\""},
        {"netsh",
         {"firewall", "show", "state"},
         f + "\\netstat3.log",
         "netsh firewall show state > \"" + f + "\\netstat3.log\""},
        {"netsh",
         {"firewall", "show", "config"},
         f + "\\netstat4.log",
         "netsh firewall show config> \"" + f + "\\netstat4.log\""},
    };
    const std::vector<Command> commands = networkStateCommands([&] { return c.folder; });
    ASSERT_EQ(commands.size(), 4u) << f;
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(commands[i].program, expected[i].program) << f;
      EXPECT_EQ(commands[i].arguments, expected[i].arguments) << f;
      EXPECT_EQ(commands[i].outputPath, expected[i].path) << f;
      EXPECT_EQ(commands[i].shownAs, expected[i].shown) << f;
    }
  }
}

// The files are below the log folder's trusted folder, which each command carries as it was given.
TEST(NetworkStateCommands, CarryTheLogFoldersTrustedFolder) {
  for (const auto& command : networkStateCommands([] {
         return TavrinDesk::GuardedPath(L"C:\\Users\\u\\AppData\\Local", L"TavrinDesk\\logs");
       })) {
    EXPECT_EQ(command.trustedFolder, "C:\\Users\\u\\AppData\\Local") << command.shownAs;
    EXPECT_EQ(command.outputPath.rfind("C:\\Users\\u\\AppData\\Local", 0), 0u) << command.shownAs;
  }
}

TEST(NetworkStateCommands, AskForTheFolderAnewForEachCommand) {
  const wchar_t* const folders[] = {L"a", L"b", L"c", L"d"};
  size_t asked = 0;
  std::vector<std::string> shown;
  for (const auto& command :
       networkStateCommands([&] { return std::wstring(folders[asked++ % 4]); }))
    shown.push_back(command.shownAs);
  EXPECT_EQ(asked, 4u);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "netstat.exe -r > \"a\\netstat1.log\"",
                       "netstat.exe -a -o > \"b\\netstat2.log\"",
                       "netsh firewall show state > \"c\\netstat3.log\"",
                       "netsh firewall show config> \"d\\netstat4.log\"",
                   }));
}

}  // namespace
}  // namespace DiagnosticApp
