#include "command_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "testing/command_interpreter_test_programs.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;
using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::utf8Path;
using TavrinDesk::testing::utf8Text;
using TavrinDesk::testing::writeFile;
using testing::floodingCommand;
using testing::kAmpleLimits;
using testing::kMakeFolder;
using testing::kPrintedHi;
using testing::kPrintedStarted;
using testing::kPrintHi;
using testing::neverEndingCommand;

// The line form the tool builds: the folder, a backslash, the file name.
std::string redirected(const std::string& command, const fs::path& folder, const char* name) {
  return command + " > \"" + utf8Text(folder) + "\\" + name + "\"";
}

class CommandInterpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Neither a shell's nor cmd's syntax in the folder's name means anything.
    folder_ = temporary_.path() / utf8Path("P%OS%Q $(x) Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC");
    fs::create_directory(folder_);
  }

  TempFolder temporary_;
  fs::path folder_;
};

TEST_F(CommandInterpreter, ReplacesTheFileWithTheProgramsOutput) {
  writeFile(folder_ / "out.log", "earlier content, longer than the output");
  const CommandRun run = runCommandLine(redirected(kPrintHi, folder_, "out.log"), kAmpleLimits);
  EXPECT_EQ(run.end, CommandEnd::Done);
  EXPECT_TRUE(run.failures.empty());
  EXPECT_EQ(readFile(folder_ / "out.log"), kPrintedHi);
}

// Reported with the system's code for a missing file: 2 on both systems (ENOENT,
// ERROR_FILE_NOT_FOUND).
TEST_F(CommandInterpreter, MissingProgramLeavesAnEmptyFileAndIsReported) {
  writeFile(folder_ / "missing.log", "earlier content");
  const CommandRun run =
      runCommandLine(redirected("no-such-program-7f3a -r", folder_, "missing.log"), kAmpleLimits);
  EXPECT_EQ(run.end, CommandEnd::Done);
  EXPECT_EQ(run.failures, (std::vector<RunnerFailure>{{RunnerStep::Start, 2}}));
  ASSERT_TRUE(fs::exists(folder_ / "missing.log"));
  EXPECT_EQ(readFile(folder_ / "missing.log"), "");
}

TEST_F(CommandInterpreter, NoCommandRunsWhenItsFileCannotBeCreated) {
  const fs::path marker = temporary_.path() / "marker";
  const CommandRun run = runCommandLine(
      redirected(std::string(kMakeFolder) + " " + utf8Text(marker), folder_ / "missing", "x"),
      kAmpleLimits);
  EXPECT_EQ(run.failures,
            (std::vector<RunnerFailure>{{RunnerStep::CreateOutput, testing::kMissingFolderCode}}));
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  // The same line with a folder that exists does run.
  runCommandLine(redirected(std::string(kMakeFolder) + " " + utf8Text(marker), folder_, "x"),
                 kAmpleLimits);
  EXPECT_TRUE(fs::is_directory(marker));
}

// A program still running at the bound is ended, with what it started, and what it wrote stays.
TEST_F(CommandInterpreter, ProgramRunningAtTheBoundIsEndedAndItsOutputKept) {
  const auto bound = std::chrono::seconds(5);
  const auto start = std::chrono::steady_clock::now();
  const CommandRun run = runCommandLine(redirected(neverEndingCommand(), folder_, "endless.log"),
                                        {bound, kAmpleLimits.outputBytes});
  EXPECT_EQ(run.end, CommandEnd::StoppedAtTimeLimit);
  EXPECT_TRUE(run.failures.empty());
  EXPECT_GE(std::chrono::steady_clock::now() - start, bound);
  EXPECT_EQ(readFile(folder_ / "endless.log"), kPrintedStarted);
  // No process holds the file any more (Windows refuses to remove a file open without sharing
  // deletion).
  std::error_code error;
  EXPECT_TRUE(fs::remove(folder_ / "endless.log", error)) << error.message();
}

// A program whose output passes the output limit is ended long before its time limit, with what
// it started. Its file holds its output up to the limit and, watched while the program writes,
// never grows past it. The limit is small here, so that the test writes little.
TEST_F(CommandInterpreter, ProgramWritingPastTheOutputLimitIsEndedAndItsFileNeverGrowsPastIt) {
  const CommandLimits limits{std::chrono::minutes(1), std::uint64_t{1} << 20};
  const fs::path file = folder_ / "flood.log";
  std::atomic<bool> running{true};
  auto command = std::async(std::launch::async, [&] {
    CommandRun run = runCommandLine(redirected(floodingCommand(), folder_, "flood.log"), limits);
    running = false;
    return run;
  });
  std::uintmax_t largest = 0;
  while (running) {
    std::error_code missing;  // before the runner makes it
    const std::uintmax_t size = fs::file_size(file, missing);
    if (!missing) largest = std::max(largest, size);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const CommandRun run = command.get();
  EXPECT_EQ(run.end, CommandEnd::StoppedAtOutputLimit);
  EXPECT_TRUE(run.failures.empty());
  EXPECT_LE(largest, std::uintmax_t{1} << 20);
  EXPECT_EQ(fs::file_size(file), std::uintmax_t{1} << 20);
  std::error_code error;
  EXPECT_TRUE(fs::remove(file, error)) << error.message();
}

}  // namespace
}  // namespace DiagnosticApp
