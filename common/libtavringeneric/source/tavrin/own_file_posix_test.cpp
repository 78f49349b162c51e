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

// A symbolic link in place of a folder below the trusted one, to a folder elsewhere that holds an
// earlier file of that name, or to a folder that does not exist: refused for either use, nothing
// there emptied, appended to or created. The trusted folder itself may be reached through a link
// (a redirected profile): the file is opened below where it leads.
TEST(OwnFilePosix, NoFolderBelowTheTrustedOneIsReachedThroughASymbolicLink) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    const char* linked;  // below the trusted folder: "TavrinDesk" or "TavrinDesk/logs"
    bool targetExists;
  };
  const Case cases[] = {
      {"the data folder, to a folder", "TavrinDesk", true},
      {"the logs folder, to a folder", "TavrinDesk/logs", true},
      {"the logs folder, to nothing", "TavrinDesk/logs", false},
  };
  for (const Case& c : cases) {
    for (const OwnFileUse use : {OwnFileUse::Append, OwnFileUse::Replace}) {
      testing::TempFolder temporary;
      const fs::path trusted = temporary.path() / "local";
      const fs::path target = temporary.path() / "elsewhere";
      fs::create_directories(trusted / "TavrinDesk");
      if (c.targetExists) {
        fs::create_directories(target / "logs");
        testing::writeFile(target / "netstat1.log", "earlier");
        testing::writeFile(target / "logs" / "netstat1.log", "earlier");
      }
      fs::remove_all(trusted / c.linked);
      fs::create_directory_symlink(target, trusted / c.linked);
      const OwnFile opened =
          openOwnFile(GuardedPath(trusted.wstring(), L"TavrinDesk/logs/netstat1.log"), use);
      EXPECT_FALSE(opened.file.valid()) << c.name;
      EXPECT_TRUE(opened.refused) << c.name;
      EXPECT_EQ(opened.errorCode, ELOOP) << c.name;
      EXPECT_EQ(fs::exists(target), c.targetExists) << c.name;
      if (c.targetExists) {
        EXPECT_EQ(testing::readFile(target / "netstat1.log"), "earlier") << c.name;
        EXPECT_EQ(testing::readFile(target / "logs" / "netstat1.log"), "earlier") << c.name;
      }
    }
  }

  testing::TempFolder temporary;
  const fs::path real = temporary.path() / "real";
  fs::create_directories(real / "TavrinDesk" / "logs");
  fs::create_directory_symlink(real, temporary.path() / "redirected");
  const OwnFile opened = openOwnFile(
      GuardedPath((temporary.path() / "redirected").wstring(), L"TavrinDesk/logs/x.log"),
      OwnFileUse::Append);
  EXPECT_TRUE(opened.file.valid());
  EXPECT_TRUE(fs::is_regular_file(real / "TavrinDesk" / "logs" / "x.log"));
}

}  // namespace
}  // namespace TavrinDesk
