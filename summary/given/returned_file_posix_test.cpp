#include <gtest/gtest.h>
#include <sys/stat.h>

#include "given/returned_folder.h"
#include "tavrin/testing/temp_folder.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// A FIFO, a link out of the folder or a device named like a file is a note, never a hang and
// never read.
TEST(ReturnedFilePosix, OnlyRegularFilesAreReadAndNoLinkIsFollowed) {
  const TempFolder outside;
  writeFile(outside.path() / "secret", "- not the customer's\n");
  const TempFolder temp;
  ASSERT_EQ(::mkfifo((temp.path() / "DiagnosticApp.log").c_str(), 0600), 0);
  std::filesystem::create_symlink(outside.path() / "secret", temp.path() / "netstat2.log");
  std::filesystem::create_symlink("/dev/zero", temp.path() / "netstat3.log");
  const ReturnedSets sets(temp.path());
  ASSERT_EQ(sets.size(), 1U);
  const ReturnedFolder read = sets.read(0);
  EXPECT_EQ(read.found,
            (std::vector<std::string>{"DiagnosticApp.log", "netstat2.log", "netstat3.log"}));
  EXPECT_FALSE(read.log);
  EXPECT_FALSE(read.connections);
  EXPECT_EQ(read.notes, (std::vector<std::string>{
                            "DiagnosticApp.log cannot be read: not a regular file",
                            "netstat2.log cannot be read: a link, not followed",
                        }));
}

// A link to a folder holding the files is not taken for the folder one level down.
TEST(ReturnedFilePosix, ALinkedFolderIsNotFollowed) {
  const TempFolder outside;
  writeFile(outside.path() / "DiagnosticApp.log", "x\n");
  const TempFolder temp;
  std::filesystem::create_directory_symlink(outside.path(), temp.path() / "logs");
  EXPECT_EQ(ReturnedSets(temp.path()).size(), 0U);
}

}  // namespace
}  // namespace DiagnosticSummary
