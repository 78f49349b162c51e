// The search on the real file system: the tests place the service program under the default
// install folders of the Wine prefix (or machine) they run in, and remove what they placed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "diagnosticlog/install_folders.h"
#include "offline_sync_process.h"
#include "tavrin/testing/collecting_sink.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;

// Removes the folders it was given, also when the constructor of its owner gives up half-way.
class FolderRemover {
 public:
  FolderRemover() = default;
  FolderRemover(const FolderRemover&) = delete;
  FolderRemover& operator=(const FolderRemover&) = delete;
  ~FolderRemover() {
    for (const auto& folder : folders_) {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  }
  void add(const std::wstring& folder) { folders_.push_back(folder); }

 private:
  std::vector<std::wstring> folders_;
};

// Service programs (files) and folders named like them under some default install folders.
// Refuses to touch a default install folder that exists already; removes those it made.
class Installation {
 public:
  Installation(const std::vector<std::wstring>& programsIn,
               const std::vector<std::wstring>& foldersNamedLikeProgramIn) {
    for (const auto& folder : {kX86BridgeFolder, kX86DeskFolder, kBridgeFolder, kDeskFolder}) {
      if (fs::exists(folder))
        throw std::runtime_error("already present: " + fs::path(folder).string());
    }
    for (const auto& folder : programsIn) {
      made_.add(folder);
      fs::create_directories(fs::path(folder) / L"DesktopSync");
      std::ofstream(fs::path(folder) / kServiceProgramMarker).put('x');
    }
    for (const auto& folder : foldersNamedLikeProgramIn) {
      made_.add(folder);
      fs::create_directories(fs::path(folder) / kServiceProgramMarker);
    }
  }

 private:
  FolderRemover made_;
};

TEST(InstallFolderSearchWindows, SelectsOnTheRealFileSystem) {
  struct Case {
    std::vector<std::wstring> programsIn;
    std::vector<std::wstring> foldersNamedLikeProgramIn;
    std::wstring selected;
  };
  const Case cases[] = {
      {{kX86DeskFolder, kX86BridgeFolder}, {}, kX86BridgeFolder},
      {{kX86DeskFolder, kBridgeFolder}, {}, kX86DeskFolder},
      {{kDeskFolder}, {kX86BridgeFolder, kBridgeFolder}, kDeskFolder},
      {{}, {kX86DeskFolder}, L""},
      {{}, {}, L""},
  };
  for (const auto& c : cases) {
    const Installation installation(c.programsIn, c.foldersNamedLikeProgramIn);
    TavrinDesk::testing::LogCollector log;
    EXPECT_EQ(OfflineSyncProcess::readExeParentDirectory(), c.selected);
    std::vector<std::string> expectedLog;
    if (!c.selected.empty())
      expectedLog.push_back("OfflineSyncProcess::readExeParentDirectory path selected: " +
                            TavrinDesk::wideToUtf8(c.selected));
    EXPECT_EQ(log.finishTexts(), expectedLog) << ::testing::PrintToString(c.selected);
  }
}

}  // namespace
}  // namespace DiagnosticApp
