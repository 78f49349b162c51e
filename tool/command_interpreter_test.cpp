#include "command_interpreter.h"

#include <gtest/gtest.h>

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
using testing::kPrintHi;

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
  runCommandLines({redirected(kPrintHi, folder_, "out.log")});
  EXPECT_EQ(readFile(folder_ / "out.log"), kPrintedHi);
}

TEST_F(CommandInterpreter, MissingProgramLeavesAnEmptyFileAndTheNextLineRuns) {
  writeFile(folder_ / "missing.log", "earlier content");
  runCommandLines({redirected("no-such-program-7f3a -r", folder_, "missing.log"),
                   redirected(kPrintHi, folder_, "out.log")});
  ASSERT_TRUE(fs::exists(folder_ / "missing.log"));
  EXPECT_EQ(readFile(folder_ / "missing.log"), "");
  EXPECT_EQ(readFile(folder_ / "out.log"), kPrintedHi);
}

TEST_F(CommandInterpreter, NoCommandRunsWhenItsFileCannotBeCreated) {
  const fs::path marker = temporary_.path() / "marker";
  runCommandLines(
      {redirected(std::string(kMakeFolder) + " " + utf8Text(marker), folder_ / "missing", "x")});
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  // The same line with a folder that exists does run.
  runCommandLines({redirected(std::string(kMakeFolder) + " " + utf8Text(marker), folder_, "x")});
  EXPECT_TRUE(fs::is_directory(marker));
}

}  // namespace
}  // namespace DiagnosticApp
