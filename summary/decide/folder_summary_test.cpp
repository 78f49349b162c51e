#include "decide/folder_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tavrin/testing/temp_folder.h"

namespace DiagnosticSummary {
namespace folder_summary {
namespace {

using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

const std::filesystem::path kFolders = DIAGNOSTICSUMMARY_FOLDERS;

std::string recorded(const std::string& folder, const std::string& file) {
  return readFile(kFolders / folder / file);
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The log of the recorded folder refused, a day earlier.
std::string dayBefore() {
  return replaced(recorded("refused", "DiagnosticApp.log"), "2026-12-17", "2026-12-16");
}

struct Copy {
  std::string name;
  std::string bytes;
  std::int64_t time;  // seconds since 1970
};

// 2026-12-17 at these hours, minutes and seconds UTC; the recorded greeting ran at 07:35:27.
std::int64_t at(int hours, int minutes, int seconds) {
  return 1797465600 + hours * 3600 + minutes * 60 + seconds;
}

std::vector<FolderSummary> summarized(const std::vector<Copy>& copies, const AskedPorts& asked) {
  const TempFolder temp;
  for (const auto& copy : copies) {
    writeFile(temp.path() / copy.name, copy.bytes);
    std::filesystem::last_write_time(
        temp.path() / copy.name, std::chrono::file_clock::from_sys(
                                     std::chrono::sys_seconds{std::chrono::seconds{copy.time}}));
  }
  return summarizeSets(temp.path(), asked);
}

bool holds(const std::vector<std::string>& notes, const std::string& note) {
  return std::find(notes.begin(), notes.end(), note) != notes.end();
}

// The recorded refusal (its probes log no port: they are the asked ones), logged at an hour
// before the recorded greeting of the same day, without its byte-order mark: appended to the
// greeting's log, it is a run after a clock set back.
std::string clockSetBack() {
  const std::string refused = recorded("refused", "DiagnosticApp.log");
  return replaced(replaced(refused, "2026-12-17 15:28", "2026-12-17 05:28"), "\xEF\xBB\xBF", "");
}

// A folder holding a file twice (the old one and a browser's second download, a log pasted
// beside it): the log with the newest run is read, and the netstat file written nearest after
// that run's start, as each run replaces them; a note says which and why.
TEST(FolderSummary, OfTwoCopiesTheNewestRunsAreRead) {
  const std::string greeting = recorded("greeting", "DiagnosticApp.log");
  // netstat2.log of the run, and an older one that names another process on the port.
  const std::string connections = recorded("greeting", "netstat2.log");
  const std::string older =
      "\nActive Connections\n\n  Proto  Local Address          Foreign Address        State\n"
      "  TCP    127.0.0.1:39745        0.0.0.0:0              LISTENING       4242\n";
  struct Case {
    const char* name;
    std::vector<Copy> copies;
    std::string newestStart;
    std::size_t connectionLines;  // netstat2.log's lines for port 39745
    std::string note;
  };
  const Case cases[] = {
      {"the second download holds the newest run",
       {{"DiagnosticApp.log", dayBefore(), at(-1, 0, 0)},
        {"DiagnosticApp (1).log", greeting, at(7, 35, 40)}},
       "2026-12-17 07:35:27.028",
       0,
       "DiagnosticApp.log is in the folder 2 times: DiagnosticApp (1).log was read, its newest run "
       "being the latest (its newest run started 2026-12-17 07:35:27.028 UTC); the other: "
       "DiagnosticApp.log (its newest run started 2026-12-16 15:28:22.871 UTC)"},
      {"the old name holds the newest run",
       {{"DiagnosticApp.log", greeting, at(7, 35, 40)},
        {"DiagnosticApp - Kopie.log", dayBefore(), at(-1, 0, 0)}},
       "2026-12-17 07:35:27.028",
       0,
       "DiagnosticApp.log is in the folder 2 times: DiagnosticApp.log was read, its newest run "
       "being the latest (its newest run started 2026-12-17 07:35:27.028 UTC); the other: "
       "DiagnosticApp - Kopie.log (its newest run started 2026-12-16 15:28:22.871 UTC)"},
      // The second download holds the first's run and one more, after the clock was set back.
      {"the second download holds the first's runs and more",
       {{"DiagnosticApp.log", greeting, at(7, 35, 40)},
        {"DiagnosticApp (1).log", greeting + clockSetBack(), at(8, 0, 0)}},
       "2026-12-17 05:28:22.871",
       0,
       "DiagnosticApp.log is in the folder 2 times: DiagnosticApp (1).log was read, it holds "
       "another copy's runs and later ones (its newest run started 2026-12-17 05:28:22.871 UTC); "
       "the other: DiagnosticApp.log (its newest run started 2026-12-17 07:35:27.028 UTC)"},
      {"a copy without a run",
       {{"DiagnosticApp.log", std::string("\xEF\xBB\xBF"), at(7, 40, 0)},
        {"ticket-50117.txt", greeting, at(8, 0, 0)}},
       "2026-12-17 07:35:27.028",
       0,
       "DiagnosticApp.log is in the folder 2 times: ticket-50117.txt was read, its newest run "
       "being the latest (its newest run started 2026-12-17 07:35:27.028 UTC); the other: "
       "DiagnosticApp.log (it holds no run)"},
      {"netstat2.log nearest after the run's start",
       {{"DiagnosticApp.log", greeting, at(7, 35, 40)},
        {"netstat2.log", older, at(-1, 0, 0)},
        {"netstat2 (1).log", connections, at(7, 35, 30)},
        {"netstat2 - Copy.log", older, at(9, 0, 0)}},
       "2026-12-17 07:35:27.028",
       1,
       "netstat2.log is in the folder 3 times: netstat2 (1).log was read, written 2026-12-17 "
       "07:35:30 UTC, the nearest after the newest run's start; the others: netstat2.log (written "
       "2026-12-16 23:00:00 UTC), netstat2 - Copy.log (written 2026-12-17 09:00:00 UTC)"},
      {"every netstat2.log written before the run",
       {{"DiagnosticApp.log", greeting, at(7, 35, 40)},
        {"netstat2.log", older, at(-2, 0, 0)},
        {"netstat2 (1).log", connections, at(-1, 0, 0)}},
       "2026-12-17 07:35:27.028",
       1,
       "netstat2.log is in the folder 2 times: netstat2 (1).log was read, written 2026-12-16 "
       "23:00:00 UTC, the latest written; the other: netstat2.log (written 2026-12-16 22:00:00 "
       "UTC)"},
  };
  for (const auto& c : cases) {
    const auto sets = summarized(c.copies, {39745, 38917});
    ASSERT_EQ(sets.size(), 1U) << c.name;
    const FolderSummary& set = sets.front();
    ASSERT_FALSE(set.log.runs.empty()) << c.name;
    EXPECT_EQ(set.log.runs.back().utcStart, c.newestStart) << c.name;
    EXPECT_TRUE(holds(set.notes, c.note)) << c.name << ": " << ::testing::PrintToString(set.notes);
    if (c.connectionLines > 0) {
      ASSERT_FALSE(set.netstat.empty()) << c.name;
      ASSERT_EQ(set.netstat.front().lines.size(), c.connectionLines) << c.name;
      EXPECT_EQ(set.netstat.front().lines.front().pid, std::nullopt) << c.name;
    }
  }
}

// Runs stay in the order they were written, the newest last, also when the machine's clock was
// set back between two: a note says so, and no reply puts two times in an impossible order.
TEST(FolderSummary, AClockSetBackKeepsTheRunsInTheOrderWritten) {
  const std::string log = recorded("greeting", "DiagnosticApp.log") + clockSetBack();
  const auto sets = summarized({{"DiagnosticApp.log", log, at(8, 0, 0)}}, {39745, 38917});
  ASSERT_EQ(sets.size(), 1U);
  const FolderSummary& set = sets.front();
  ASSERT_EQ(set.log.runs.size(), 2U);
  EXPECT_EQ(set.log.runs[0].utcStart, "2026-12-17 07:35:27.028");
  EXPECT_EQ(set.log.runs[1].utcStart, "2026-12-17 05:28:22.871");
  EXPECT_TRUE(holds(set.notes,
                    "the machine's clock was set back between run 1 and run 2: run 2 starts "
                    "2026-12-17 05:28:22.871 UTC, before run 1 (2026-12-17 07:35:27.028 UTC); the "
                    "runs are shown in the order written"))
      << ::testing::PrintToString(set.notes);
  const auto stopped =
      std::find_if(set.findings.begin(), set.findings.end(),
                   [](const Finding& finding) { return finding.code == "port-stopped-answering"; });
  ASSERT_NE(stopped, set.findings.end());
  const std::string reply = replyOf(*stopped);
  EXPECT_NE(reply.find("answered on port 39745 in an earlier run, but nothing answered there at "
                       "05:28 UTC on 2026-12-17."),
            std::string::npos)
      << reply;
}

}  // namespace
}  // namespace folder_summary
}  // namespace DiagnosticSummary
