#include "command_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "tavrin/error_text.h"
#include "tavrin/testing/collecting_sink.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "tavrin/text_conversion.h"
#include "testing/command_runner_test_programs.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;
using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::utf8Path;
using TavrinDesk::testing::utf8Text;
using TavrinDesk::testing::writeFile;
using testing::commandInto;
using testing::kAmpleLimits;
using testing::kPrintedHi;
using testing::kPrintedStarted;
using testing::ProgramCall;
using testing::withArguments;

// The command into a file of folder, named as the tool names its own: the folder, a backslash,
// the file name.
Command into(const ProgramCall& call, const fs::path& folder, const char* name) {
  return commandInto(call, utf8Text(folder) + "\\" + name);
}

class CommandRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    // Neither a shell's nor cmd's syntax in the folder's name means anything.
    folder_ = temporary_.path() / utf8Path("P%OS%Q $(x) Lok\xC3\xA1l \xC3\xBC\xE2\x82\xAC");
    fs::create_directory(folder_);
  }

  TempFolder temporary_;
  fs::path folder_;
};

TEST_F(CommandRunner, ReplacesTheFileWithTheProgramsOutput) {
  writeFile(folder_ / "out.log", "earlier content, longer than the output");
  const CommandRun run = runCommand(into(testing::printHi(), folder_, "out.log"), kAmpleLimits);
  EXPECT_EQ(run.end, CommandEnd::Done);
  EXPECT_TRUE(run.failures.empty());
  EXPECT_EQ(readFile(folder_ / "out.log"), kPrintedHi);
}

// Reported with the system's code for a missing file: 2 on both systems (ENOENT,
// ERROR_FILE_NOT_FOUND).
TEST_F(CommandRunner, MissingProgramLeavesAnEmptyFileAndIsReported) {
  writeFile(folder_ / "missing.log", "earlier content");
  const CommandRun run =
      runCommand(into({"no-such-program-7f3a", {"-r"}}, folder_, "missing.log"), kAmpleLimits);
  EXPECT_EQ(run.end, CommandEnd::Done);
  EXPECT_EQ(run.failures, (std::vector<RunnerFailure>{{RunnerStep::Start, 2}}));
  ASSERT_TRUE(fs::exists(folder_ / "missing.log"));
  EXPECT_EQ(readFile(folder_ / "missing.log"), "");
}

TEST_F(CommandRunner, NoCommandRunsWhenItsFileCannotBeCreated) {
  const fs::path marker = temporary_.path() / "marker";
  const ProgramCall makeMarker = withArguments(testing::makeFolder(), {utf8Text(marker)});
  const CommandRun run = runCommand(into(makeMarker, folder_ / "missing", "x"), kAmpleLimits);
  EXPECT_EQ(run.failures,
            (std::vector<RunnerFailure>{{RunnerStep::CreateOutput, testing::kMissingFolderCode}}));
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  // The same line with a folder that exists does run.
  runCommand(into(makeMarker, folder_, "x"), kAmpleLimits);
  EXPECT_TRUE(fs::is_directory(marker));
}

// A program still running at the bound is ended, with what it started, and what it wrote stays.
TEST_F(CommandRunner, ProgramRunningAtTheBoundIsEndedAndItsOutputKept) {
  const auto bound = std::chrono::seconds(5);
  const auto start = std::chrono::steady_clock::now();
  const CommandRun run = runCommand(into(testing::neverEnding(), folder_, "endless.log"),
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
TEST_F(CommandRunner, ProgramWritingPastTheOutputLimitIsEndedAndItsFileNeverGrowsPastIt) {
  const CommandLimits limits{std::chrono::minutes(1), std::uint64_t{1} << 20};
  const fs::path file = folder_ / "flood.log";
  std::atomic<bool> running{true};
  auto command = std::async(std::launch::async, [&] {
    CommandRun run = runCommand(into(testing::flooding(), folder_, "flood.log"), limits);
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

// A command that is not a program, its words and a file below its trusted folder runs nothing and
// is a failure, with the system's code for an invalid argument; the same command well formed does
// run, also with the folders above its file's trusted.
TEST_F(CommandRunner, MalformedCommandRunsNothingAndIsReported) {
  const fs::path marker = temporary_.path() / "marker";
  const ProgramCall makeMarker = withArguments(testing::makeFolder(), {utf8Text(marker)});
  const Command wellFormed = into(makeMarker, folder_, "x");
  struct Case {
    const char* name;
    Command command;
  };
  const auto withProgram = [&](std::string program) {
    Command command = wellFormed;
    command.program = std::move(program);
    return command;
  };
  const auto withArgument = [&](std::string argument) {
    Command command = wellFormed;
    command.arguments.push_back(std::move(argument));
    return command;
  };
  const auto withOutput = [&](std::string path) {
    Command command = wellFormed;
    command.outputPath = std::move(path);
    return command;
  };
  const auto withTrusted = [&](std::string folder) {
    Command command = wellFormed;
    command.trustedFolder = std::move(folder);
    return command;
  };
  const std::string folderText = utf8Text(folder_);
  const Case cases[] = {
      {"no program", withProgram("")},
      {"a blank in the program", withProgram(wellFormed.program + " x")},
      {"an empty argument", withArgument("")},
      {"a blank in an argument", withArgument("a b")},
      {"a tab in an argument", withArgument("a\tb")},
      {"a line break in an argument", withArgument("a\nb")},
      {"a quote in an argument", withArgument("a\"b")},
      {"a NUL in an argument", withArgument(std::string("a\0b", 3))},
      {"no output file", withOutput("")},
      {"a NUL in the output file", withOutput(utf8Text(folder_) + std::string("\\x\0y", 4))},
      {"the output file outside its trusted folder",
       withTrusted(utf8Text(temporary_.path() / "y"))},
      {"a trusted folder that ends inside a name",
       withTrusted(folderText.substr(0, folderText.size() - 1))},
      {"the output file as its trusted folder", withTrusted(wellFormed.outputPath)},
  };
  for (const auto& c : cases) {
    const CommandRun run = runCommand(c.command, kAmpleLimits);
    EXPECT_EQ(run.end, CommandEnd::Done) << c.name;
    EXPECT_EQ(run.failures,
              (std::vector<RunnerFailure>{{RunnerStep::Malformed, testing::kInvalidArgumentCode}}))
        << c.name;
    EXPECT_FALSE(fs::exists(marker)) << c.name;
    EXPECT_FALSE(fs::exists(folder_ / "x")) << c.name;
  }
  for (const std::string& trusted : {std::string(), utf8Text(temporary_.path()), folderText}) {
    fs::remove_all(marker);
    const CommandRun run = runCommand(withTrusted(trusted), kAmpleLimits);
    EXPECT_TRUE(run.failures.empty()) << trusted;
    EXPECT_TRUE(fs::is_directory(marker)) << trusted;
  }
}

// A command running at its time limit or writing past its output limit is ended and logged, so is
// one that cannot be started and one that is malformed, and each time the next one runs.
TEST_F(CommandRunner, StoppedOrFailedCommandsAreLoggedAndTheNextRuns) {
  const Command endless = into(testing::neverEnding(), folder_, "1.log");
  const Command floods = into(testing::flooding(), folder_, "2.log");
  const Command missing = into({"no-such-program-7f3a", {"-r"}}, folder_, "3.log");
  const Command malformed = into(withArguments(testing::printHi(), {"a b"}), folder_, "5.log");
  const Command quick = into(testing::printHi(), folder_, "4.log");
  TavrinDesk::testing::LogCollector collector;
  runCommands({endless, floods, missing, malformed, quick},
              {std::chrono::seconds(5), std::uint64_t{1} << 20});
  // Error 2 is a missing file on both systems, in the system's own words.
  const std::string notFound = TavrinDesk::wideToUtf8(TavrinDesk::formatErrorText(2, L""));
  const std::string invalid =
      TavrinDesk::wideToUtf8(TavrinDesk::formatErrorText(testing::kInvalidArgumentCode, L""));
  EXPECT_EQ(collector.finishTexts(),
            (std::vector<std::string>{
                "runOfflineSyncProcessDiagnostics: command stopped after 5 s, its output so far "
                "kept: " +
                    endless.shownAs,
                "runOfflineSyncProcessDiagnostics: command stopped as its output passed 1 MiB, "
                "its output up to there kept: " +
                    floods.shownAs,
                "runOfflineSyncProcessDiagnostics: command not started: " + missing.shownAs +
                    " Error: " + notFound,
                "runOfflineSyncProcessDiagnostics: command malformed, not run: " +
                    malformed.shownAs + " Error: " + invalid,
            }));
  EXPECT_EQ(readFile(folder_ / "1.log"), kPrintedStarted);
  EXPECT_EQ(fs::file_size(folder_ / "2.log"), std::uintmax_t{1} << 20);
  EXPECT_EQ(readFile(folder_ / "4.log"), kPrintedHi);
  EXPECT_FALSE(fs::exists(folder_ / "5.log"));
}

// A link in place of a command's file, to a file outside the log folder, is not followed: that
// file stays as it was, the command does not run, the log says so, and the next command runs.
TEST_F(CommandRunner, ALinkInPlaceOfAFileIsNotFollowed) {
  const fs::path outside = temporary_.path() / "outside.txt";
  writeFile(outside, "not the tool's");
  const int refusedCode = testing::makeLink(outside, folder_ / "netstat1.log");
  const Command linked = into(testing::printHi(), folder_, "netstat1.log");
  const Command next = into(testing::printHi(), folder_, "netstat2.log");
  TavrinDesk::testing::LogCollector collector;
  runCommands({linked, next}, kAmpleLimits);
  const std::string refused = TavrinDesk::wideToUtf8(TavrinDesk::formatErrorText(refusedCode, L""));
  EXPECT_EQ(collector.finishTexts(),
            (std::vector<std::string>{
                "runOfflineSyncProcessDiagnostics: output file is a link or not a plain file, left "
                "as it is, command not run: " +
                    linked.shownAs + " Error: " + refused,
            }));
  EXPECT_EQ(readFile(outside), "not the tool's");
  EXPECT_TRUE(fs::exists(folder_ / "netstat1.log"));
  EXPECT_EQ(readFile(folder_ / "netstat2.log"), kPrintedHi);
}

}  // namespace
}  // namespace DiagnosticApp
