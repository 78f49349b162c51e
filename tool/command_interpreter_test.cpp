#include "command_interpreter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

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
using testing::kMakeFolder;
using testing::kPrintedHi;
using testing::kPrintedStarted;
using testing::kPrintHi;
using testing::neverEndingCommand;

// Far longer than any of the quick commands takes, even under Wine on a loaded machine.
constexpr std::chrono::minutes kAmpleBound{5};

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
  EXPECT_EQ(runCommandLine(redirected(kPrintHi, folder_, "out.log"), kAmpleBound),
            CommandEnd::Done);
  EXPECT_EQ(readFile(folder_ / "out.log"), kPrintedHi);
}

TEST_F(CommandInterpreter, MissingProgramLeavesAnEmptyFile) {
  writeFile(folder_ / "missing.log", "earlier content");
  EXPECT_EQ(
      runCommandLine(redirected("no-such-program-7f3a -r", folder_, "missing.log"), kAmpleBound),
      CommandEnd::Done);
  ASSERT_TRUE(fs::exists(folder_ / "missing.log"));
  EXPECT_EQ(readFile(folder_ / "missing.log"), "");
}

TEST_F(CommandInterpreter, NoCommandRunsWhenItsFileCannotBeCreated) {
  const fs::path marker = temporary_.path() / "marker";
  runCommandLine(
      redirected(std::string(kMakeFolder) + " " + utf8Text(marker), folder_ / "missing", "x"),
      kAmpleBound);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  // The same line with a folder that exists does run.
  runCommandLine(redirected(std::string(kMakeFolder) + " " + utf8Text(marker), folder_, "x"),
                 kAmpleBound);
  EXPECT_TRUE(fs::is_directory(marker));
}

// A program still running at the bound is ended, with what it started, and what it wrote stays.
TEST_F(CommandInterpreter, ProgramRunningAtTheBoundIsEndedAndItsOutputKept) {
  const auto bound = std::chrono::seconds(5);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runCommandLine(redirected(neverEndingCommand(), folder_, "endless.log"), bound),
            CommandEnd::Stopped);
  EXPECT_GE(std::chrono::steady_clock::now() - start, bound);
  EXPECT_EQ(readFile(folder_ / "endless.log"), kPrintedStarted);
  // No process holds the file any more (Windows refuses to remove a file open without sharing
  // deletion).
  std::error_code error;
  EXPECT_TRUE(fs::remove(folder_ / "endless.log", error)) << error.message();
}

}  // namespace
}  // namespace DiagnosticApp
