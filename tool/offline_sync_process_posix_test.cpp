// The search on the real file system. The default install folders are Windows paths, which the
// POSIX build takes as relative ones, so the tests build them below a fresh working folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "file_system.h"
#include "offline_sync_process.h"
#include "tavrin/testing/collecting_sink.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;

class WorkingFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/install_search_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  fs::path root_;
  fs::path previous_;
};

TEST_F(WorkingFolder, ProgramPathNamesThisFile) {
  const auto path = getProgramPath();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->front(), L'/');
  EXPECT_TRUE(isFile(*path));
  EXPECT_FALSE(isFile(path->substr(0, path->rfind(L'/'))));
}

TEST_F(WorkingFolder, SelectsAFileAtTheBackslashedMarkerPath) {
  fs::create_directories("C:/Program Files (x86)/Tavrin Bridge/DesktopSync/TavrinSyncService.exe");
  fs::create_directories("C:/Program Files/Tavrin Desk/DesktopSync");
  std::ofstream("C:/Program Files/Tavrin Desk/DesktopSync/TavrinSyncService.exe").put('x');

  TavrinDesk::testing::LogCollector log;
  EXPECT_EQ(OfflineSyncProcess::readExeParentDirectory(), L"C:\\Program Files\\Tavrin Desk");
  EXPECT_EQ(log.finishTexts(),
            std::vector<std::string>{
                "OfflineSyncProcess::readExeParentDirectory path selected: C:\\Program "
                "Files\\Tavrin Desk"});
}

}  // namespace
}  // namespace DiagnosticApp
