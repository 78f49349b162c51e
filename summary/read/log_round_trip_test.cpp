// The tool's own statements for a whole run, formatted as its log file holds them, read back by
// the reader: the two share their texts (log_texts.h), and this shows they still fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "command_runner.h"
#include "diagnosticlog/install_folders.h"
#include "diagnostics_run.h"
#include "offline_sync_process.h"
#include "port_probe.h"
#include "read/returned_log.h"
#include "tavrin/g3integration/log_file.h"
#include "tavrin/g3integration/log_line_format.h"
#include "tavrin/testing/collecting_sink.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "testing/loopback_peer.h"

namespace DiagnosticSummary {
namespace {

TEST(LogRoundTrip, TheToolsStatementsForARunReadBackAsThatRun) {
  const TavrinDesk::testing::TempFolder install;
  std::filesystem::create_directory(install.path() / "DesktopSync");
  TavrinDesk::testing::writeFile(install.path() / "DesktopSync" / "TavrinSyncService.exe", "");
  const std::wstring programPath = (install.path() / "DiagnosticApp.exe").wstring();
  DiagnosticApp::testing::LoopbackPeer greeting({std::string("\xFF", 1)});
  const DiagnosticApp::testing::ClosedLoopbackPort closed;

  std::string log = TavrinDesk::Log::g3integration::kByteOrderMark;
  {
    TavrinDesk::testing::LogCollector collector;
    DiagnosticApp::rawTCPDiagnosticZMQCall(greeting.port());
    DiagnosticApp::rawTCPDiagnosticZMQCall(closed.port());
    const std::wstring found =
        DiagnosticApp::selectInstallFolder(programPath, [](std::wstring path) {
          // The marker's relative path has a backslash, which POSIX takes as a name's character.
          std::replace(path.begin(), path.end(), L'\\', L'/');
          return std::filesystem::exists(path);
        });
    DiagnosticApp::logFolderListings(found);
    // A command the runner cannot start: its failure line follows the listings.
    const std::string output = TavrinDesk::testing::utf8Text(install.path()) + "\\n.log";
    DiagnosticApp::runCommands(
        {{"no-such-program-7f3a", {"-r"}, output, "no-such-program-7f3a -r > \"" + output + "\""}},
        {std::chrono::seconds(5), std::uint64_t{1} << 20});
    for (const auto& message : collector.finish())
      log += TavrinDesk::Log::g3integration::formatLogLine(message);
  }

  const ReadLog read = readRuns(log);
  EXPECT_EQ(read.notes, std::vector<std::string>{}) << log;
  ASSERT_EQ(read.runs.size(), 1U) << log;
  const DiagnosticSummary::Run& run = read.runs[0];
  ASSERT_EQ(run.probes.size(), 2U);
  EXPECT_EQ(run.probes[0].verdict, Verdict::Greeting);
  EXPECT_EQ(run.probes[0].port, static_cast<int>(greeting.port()));
  EXPECT_EQ(run.probes[1].verdict, Verdict::Refused);
  EXPECT_EQ(run.probes[1].port, std::nullopt);
  ASSERT_EQ(run.clientFolder, TavrinDesk::testing::utf8Text(install.path()));
  ASSERT_EQ(run.listings.size(), 3U);
  // The install folder's in the run's order, which depends on where the test's folder lies; the
  // (x86) folders, which this machine lacks, cannot be read.
  std::size_t installListings = 0;
  for (const auto& listing : run.listings) {
    if (listing.folder.rfind(*run.clientFolder, 0) == 0) {
      ++installListings;
      EXPECT_EQ(listing.entries, std::vector<std::string>{"TavrinSyncService.exe"});
      EXPECT_FALSE(listing.error);
    } else {
      EXPECT_TRUE(listing.error) << listing.folder;
    }
  }
  EXPECT_EQ(installListings, 1U);
  EXPECT_TRUE(run.complete);
  ASSERT_EQ(run.commandFailures.size(), 1U);
  EXPECT_EQ(run.commandFailures[0].rfind("command not started: no-such-program-7f3a -r > ", 0), 0U)
      << run.commandFailures[0];
}

// A listener that sends the text of a log line and C1 escape sequences: the tool escapes them on
// its one line, and the reader reads that line back as the probe's reply and nothing more.
TEST(LogRoundTrip, AForgedLogLineInAReplyStaysTheReply) {
  DiagnosticApp::testing::LoopbackPeer forger({
      "ok\r\n- 2099-01-01 00:00:00.000 UTC (2099-01-01 00:00:00.000) [       1]    Info: "
      "OfflineSyncProcess::readExeParentDirectory path selected: C:\\Forged\r\n\xC2\x9B"
      "2J\xC2\x9D"
      "0;t\xC2\x9C",
  });
  std::string log;
  {
    TavrinDesk::testing::LogCollector collector;
    DiagnosticApp::rawTCPDiagnosticZMQCall(forger.port());
    for (const auto& message : collector.finish())
      log += TavrinDesk::Log::g3integration::formatLogLine(message);
  }

  const ReadLog read = readRuns(log);
  ASSERT_EQ(read.runs.size(), 1U) << log;
  const DiagnosticSummary::Run& run = read.runs[0];
  ASSERT_EQ(run.probes.size(), 1U) << log;
  EXPECT_EQ(run.probes[0].verdict, Verdict::Reply);
  EXPECT_EQ(run.probes[0].detail,
            R"(ok\r\n- 2099-01-01 00:00:00.000 UTC (2099-01-01 00:00:00.000) [       1]    Info: )"
            R"(OfflineSyncProcess::readExeParentDirectory path selected: C:\Forged\r\n\u009B2J)"
            R"(\u009D0;t\u009C)");
  EXPECT_EQ(run.clientFolder, std::nullopt);
}

}  // namespace
}  // namespace DiagnosticSummary
