// Faults of the system that a machine seldom shows, injected where the tool calls the system: the
// program is linked with --wrap for readdir, kill and poll, so that each call of the tool's code
// reaches the wrapper below, which passes it on unless a test armed a fault.
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "diagnostics_run.h"
#include "tavrin/error_text.h"
#include "tavrin/testing/collecting_sink.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "tavrin/text_conversion.h"
#include "testing/command_runner_test_programs.h"

namespace {

// Armed faults: -1 is none. readdir fails with EIO once it has given that many entries; kill drops
// every SIGKILL; poll fails with EIO once the runner has sent a SIGKILL.
std::atomic<int> readdirFailsAfter{-1};
std::atomic<bool> killsDropped{false};
std::atomic<bool> pollFailsAfterKill{false};
std::atomic<bool> killed{false};
std::atomic<pid_t> lastGroupKilled{0};

}  // namespace

extern "C" {
dirent* __real_readdir(DIR* folder);
int __real_kill(pid_t pid, int signal);
int __real_poll(pollfd* descriptors, nfds_t count, int timeout);

dirent* __wrap_readdir(DIR* folder) {
  int left = readdirFailsAfter.load();
  if (left == 0) {
    errno = EIO;
    return nullptr;
  }
  if (left > 0) readdirFailsAfter = left - 1;
  return __real_readdir(folder);
}

int __wrap_kill(pid_t pid, int signal) {
  if (signal == SIGKILL) {
    killed = true;
    if (pid < 0 && lastGroupKilled.load() == 0) lastGroupKilled = -pid;
    if (killsDropped) return 0;
  }
  return __real_kill(pid, signal);
}

int __wrap_poll(pollfd* descriptors, nfds_t count, int timeout) {
  if (pollFailsAfterKill && killed) {
    errno = EIO;
    return -1;
  }
  return __real_poll(descriptors, count, timeout);
}
}

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;
using TavrinDesk::testing::utf8Text;

std::string errorText(int code) {
  return TavrinDesk::wideToUtf8(TavrinDesk::formatErrorText(code, L""));
}

// A listing whose enumeration fails part-way keeps its size line and the entries read, and then
// says so in the layout of a folder's error line: the count is not the folder's whole.
TEST(Faults, ListingFailingPartWayEndsWithTheFoldersError) {
  for (const int read : {0, 2}) {
    TavrinDesk::testing::TempFolder install;
    const fs::path listed = install.path() / "DesktopSync";
    fs::create_directory(listed);
    for (const char* name : {"a", "b", "c", "d"}) TavrinDesk::testing::writeFile(listed / name, "");
    TavrinDesk::testing::LogCollector collector;
    readdirFailsAfter = read;
    logFolderListings(install.path().wstring());
    readdirFailsAfter = -1;
    const std::vector<std::string> lines = collector.finishTexts();
    // The install folder sorts before the (x86) folders, which this machine lacks.
    const std::string folder = utf8Text(install.path()) + "/DesktopSync";
    ASSERT_GE(lines.size(), static_cast<std::size_t>(read) + 2) << read;
    EXPECT_EQ(lines[0], "runOfflineSyncProcessDiagnostics: " + folder +
                            " listing size:" + std::to_string(read));
    for (int i = 1; i <= read; ++i)
      EXPECT_EQ(lines[i].rfind("runOfflineSyncProcessDiagnostics: ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[read + 1], "OfflineSyncProcessDiagnostics::getFolderListing() Folder: " +
                                   folder + " Error: " + errorText(EIO));
  }
}

// A fault while a command is ended is a failure of the runner, not a quiet success: the sweep
// that gives up with something still running (its kills dropped), and a failed wait for what is
// left in the pipe.
TEST(Faults, EndingFaultsAreReported) {
  struct Case {
    const char* name;
    std::atomic<bool>& fault;
    std::vector<RunnerFailure> failures;
  };
  const Case cases[] = {
      {"the sweep gives up", killsDropped, {{RunnerStep::End, ETIMEDOUT}}},
      {"the last reads' wait fails", pollFailsAfterKill, {{RunnerStep::Wait, EIO}}},
  };
  for (const auto& c : cases) {
    TavrinDesk::testing::TempFolder temporary;
    const std::string output = utf8Text(temporary.path() / "out.log");
    killed = false;
    lastGroupKilled = 0;
    c.fault = true;
    const auto start = std::chrono::steady_clock::now();
    const CommandRun run = runCommand(testing::commandInto(testing::neverEnding(), output),
                                      {std::chrono::seconds(1), std::uint64_t{1} << 20});
    const auto took = std::chrono::steady_clock::now() - start;
    c.fault = false;
    if (const pid_t left = lastGroupKilled; left > 0) {  // what the dropped kills left running
      __real_kill(-left, SIGKILL);
      waitpid(left, nullptr, 0);
    }
    EXPECT_EQ(run.end, CommandEnd::StoppedAtTimeLimit) << c.name;
    EXPECT_EQ(run.failures, c.failures) << c.name;
    EXPECT_LT(took, std::chrono::seconds(30)) << c.name;
  }
}

// The log line of a command whose ending failed.
TEST(Faults, AFailedEndIsLogged) {
  TavrinDesk::testing::TempFolder temporary;
  const Command command =
      testing::commandInto(testing::neverEnding(), utf8Text(temporary.path() / "out.log"));
  TavrinDesk::testing::LogCollector collector;
  lastGroupKilled = 0;
  killsDropped = true;
  runCommands({command}, {std::chrono::seconds(1), std::uint64_t{1} << 20});
  killsDropped = false;
  if (const pid_t left = lastGroupKilled; left > 0) {
    __real_kill(-left, SIGKILL);
    waitpid(left, nullptr, 0);
  }
  EXPECT_EQ(collector.finishTexts(),
            (std::vector<std::string>{
                "runOfflineSyncProcessDiagnostics: command not ended in time, it or what it "
                "started may still run: " +
                    command.shownAs + " Error: " + errorText(ETIMEDOUT),
                "runOfflineSyncProcessDiagnostics: command stopped after 1 s, its output so far "
                "kept: " +
                    command.shownAs,
            }));
}

}  // namespace
}  // namespace DiagnosticApp
