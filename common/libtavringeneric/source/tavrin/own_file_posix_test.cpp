#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tavrin/own_file.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace {

// A FIFO in place of the file is refused at once: opening it to write would otherwise wait for a
// reader for ever.
TEST(OwnFilePosix, AFifoIsRefusedWithoutWaitingForAReader) {
  testing::TempFolder temporary;
  const std::filesystem::path at = temporary.path() / "netstat1.log";
  ASSERT_EQ(mkfifo(at.c_str(), 0644), 0);
  for (const OwnFileUse use : {OwnFileUse::Append, OwnFileUse::Replace}) {
    const OwnFile opened = openOwnFile(at.wstring(), use);
    EXPECT_FALSE(opened.file.valid());
    EXPECT_TRUE(opened.refused);
    EXPECT_TRUE(std::filesystem::is_fifo(at));
  }
}

// A symbolic link in place of the file, to another file or to none, is refused for either use:
// the other file keeps what it held, and no file is created where the link points.
TEST(OwnFilePosix, ASymbolicLinkIsRefusedAndNotFollowed) {
  for (const bool targetExists : {true, false}) {
    for (const OwnFileUse use : {OwnFileUse::Append, OwnFileUse::Replace}) {
      testing::TempFolder temporary;
      const std::filesystem::path at = temporary.path() / "netstat1.log";
      const std::filesystem::path target = temporary.path() / "elsewhere.txt";
      if (targetExists) testing::writeFile(target, "not the tool's");
      std::filesystem::create_symlink(target, at);
      const OwnFile opened = openOwnFile(at.wstring(), use);
      const std::string name = targetExists ? "to a file" : "to nothing";
      EXPECT_FALSE(opened.file.valid()) << name;
      EXPECT_TRUE(opened.refused) << name;
      EXPECT_EQ(opened.errorCode, ELOOP) << name;
      EXPECT_EQ(std::filesystem::exists(target), targetExists) << name;
      if (targetExists) {
        EXPECT_EQ(testing::readFile(target), "not the tool's") << name;
      }
    }
  }
}

}  // namespace
}  // namespace TavrinDesk
