#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "given/returned_file.h"
#include "tavrin/testing/temp_folder.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// A file that cannot be opened says why in one line, as a note shows it: the system's text
// without the line break Windows ends it with.
TEST(ReturnedFileWindows, WhyAFileCannotBeOpenedIsOneLine) {
  const TempFolder temp;
  const std::filesystem::path held = temp.path() / "DiagnosticApp.log";
  writeFile(held, "x\n");
  // Held open without sharing, so that the reader's open fails on a file that exists.
  const TavrinDesk::ScopedHandle<TavrinDesk::FileHandle> holder(CreateFileW(
      held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.valid());
  struct Case {
    const char* name;
    std::filesystem::path path;
    bool exists;
    std::string frame;
  };
  const Case cases[] = {
      {"no such file", temp.path() / "netstat2.log", false, "Error 2: "},
      {"no such folder", temp.path() / "gone" / "netstat2.log", false, "Error 3: "},
      {"held open without sharing", held, true, "Error 32: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReturnedFile file(c.path);
    EXPECT_EQ(file.exists(), c.exists);
    const std::string& problem = file.problem();
    ASSERT_GT(problem.size(), c.frame.size());
    EXPECT_EQ(problem.substr(0, c.frame.size()), c.frame);
    EXPECT_EQ(problem.find_first_of("\r\n"), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace DiagnosticSummary
