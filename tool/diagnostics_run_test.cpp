/*
 * Pins the text of the network-state command lines and the behaviour of the runner that executes
 * them. The first two tests pass the log folder in through a lambda and compare whole lines, so no
 * command is started. The other two build lines from small test programs that write into a
 * temporary folder, collect the log during runNetworkStateCommands, and then compare the exact log
 * lines and the files left behind.
 */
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
#include "testing/command_interpreter_test_programs.h"

namespace DiagnosticApp {
namespace {

// Whole lines are compared, so the quotes, the blanks and the bytes of the folder's name are all
// fixed, including the fourth line's missing blank before ">".
TEST(NetworkStateCommandLines, CarryTheLogFolderAsWritten) {
  struct Case {
    std::wstring folder;
    // Expected in the order networkStateCommandLines returns them.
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
  // The lambda gives the same folder at every call, so within a case the lines differ only in
  // command and file name.
  for (const auto& c : cases) {
    EXPECT_EQ(networkStateCommandLines([&] { return c.folder; }), c.lines);
  }
}

// A folder that changes between two lines must show up in the later one; asking once and reusing
// the answer would put "a" into all four.
TEST(NetworkStateCommandLines, AskForTheFolderAnewForEachLine) {
  const wchar_t* const folders[] = {L"a", L"b", L"c", L"d"};
  size_t asked = 0;
  // The count goes up with each call, handing out a, b, c, d in turn. The "% 4" keeps a surplus
  // fifth call inside the array, so it fails the count below instead of reading past the end.
  const auto lines = networkStateCommandLines([&] { return folders[asked++ % 4]; });
  EXPECT_EQ(asked, 4u);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "netstat.exe -r > \"a\\netstat1.log\"",
                       "netstat.exe -a -o > \"b\\netstat2.log\"",
                       "netsh firewall show state > \"c\\netstat3.log\"",
                       "netsh firewall show config> \"d\\netstat4.log\"",
                   }));
}

// A command running at its time limit or writing past its output limit is ended and logged, so is
// one that cannot be started, and each time the next one runs.
TEST(NetworkStateCommands, StoppedOrFailedCommandsAreLoggedAndTheNextRuns) {
  TavrinDesk::testing::TempFolder temporary;
  const std::string folder = TavrinDesk::testing::utf8Text(temporary.path());
  // Each command writes into a file of its own, so what one leaves behind can be told from the
  // others.
  const std::string endless = testing::neverEndingCommand() + " > \"" + folder + "\\1.log\"";
  const std::string flooding = testing::floodingCommand() + " > \"" + folder + "\\2.log\"";
  const std::string missing = "no-such-program-7f3a -r > \"" + folder + "\\3.log\"";
  const std::string quick = std::string(testing::kPrintHi) + " > \"" + folder + "\\4.log\"";
  TavrinDesk::testing::LogCollector collector;
  // The limits are 5 s and 1 MiB (1 << 20 = 1048576 bytes). The flooding command has to pass 1 MiB
  // before its 5 s are up, or it would be logged as stopped for time and the second expected line
  // would not match.
  runNetworkStateCommands({endless, flooding, missing, quick},
                          {std::chrono::seconds(5), std::uint64_t{1} << 20});
  // Error 2 is a missing file on both systems, in the system's own words.
  const std::string notFound = TavrinDesk::wideToUtf8(TavrinDesk::formatErrorText(2, L""));
  // Three lines for four commands, in the order the commands ran: one that ends by itself within
  // its limits logs nothing.
  EXPECT_EQ(collector.finishTexts(),
            (std::vector<std::string>{
                "runOfflineSyncProcessDiagnostics: command stopped after 5 s, its output so far "
                "kept: " +
                    endless,
                "runOfflineSyncProcessDiagnostics: command stopped as its output passed 1 MiB, "
                "its output up to there kept: " +
                    flooding,
                "runOfflineSyncProcessDiagnostics: command not started: " + missing +
                    " Error: " + notFound,
            }));
  // What the command printed before it was ended is still in its file.
  EXPECT_EQ(TavrinDesk::testing::readFile(temporary.path() / "1.log"), testing::kPrintedStarted);
  // Exactly 1048576 bytes: the file is kept, and cut at the limit rather than somewhere past it.
  EXPECT_EQ(std::filesystem::file_size(temporary.path() / "2.log"), std::uintmax_t{1} << 20);
  EXPECT_EQ(TavrinDesk::testing::readFile(temporary.path() / "4.log"), testing::kPrintedHi);
}

// A link in place of a command's file, to a file outside the log folder, is not followed: that
// file stays as it was, the command does not run, the log says so, and the next command runs.
TEST(NetworkStateCommands, ALinkInPlaceOfAFileIsNotFollowed) {
  namespace fs = std::filesystem;
  TavrinDesk::testing::TempFolder temporary;
  const fs::path logs = temporary.path() / "logs";
  fs::create_directory(logs);
  const fs::path outside = temporary.path() / "outside.txt";
  // A known text, so that truncating or overwriting the file through the link would show in the
  // check at the end.
  TavrinDesk::testing::writeFile(outside, "not the tool's");
  // The link takes the very name the first command writes to. The code returned is the one the
  // refusal is expected to carry, and it goes into the expected text below.
  const int refusedCode = testing::makeLink(outside, logs / "netstat1.log");
  const std::string folder = TavrinDesk::testing::utf8Text(logs);
  const std::string linked = std::string(testing::kPrintHi) + " > \"" + folder + "\\netstat1.log\"";
  const std::string next = std::string(testing::kPrintHi) + " > \"" + folder + "\\netstat2.log\"";
  TavrinDesk::testing::LogCollector collector;
  // Neither command may reach a limit here, since the refusal has to be the only line logged.
  runNetworkStateCommands({linked, next}, testing::kAmpleLimits);
  const std::string refused = TavrinDesk::wideToUtf8(TavrinDesk::formatErrorText(refusedCode, L""));
  EXPECT_EQ(collector.finishTexts(),
            (std::vector<std::string>{
                "runOfflineSyncProcessDiagnostics: output file is a link or not a plain file, left "
                "as it is, command not run: " +
                    linked + " Error: " + refused,
            }));
  EXPECT_EQ(TavrinDesk::testing::readFile(outside), "not the tool's");
  // exists follows a link, so this would be false if the link or the file it leads to had been
  // removed.
  EXPECT_TRUE(fs::exists(logs / "netstat1.log"));
  EXPECT_EQ(TavrinDesk::testing::readFile(logs / "netstat2.log"), testing::kPrintedHi);
}

}  // namespace
}  // namespace DiagnosticApp
