#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "offline_sync_process_diagnostics.h"

namespace DiagnosticApp {

extern const int kMissingFolderErrorCode;
const int kMissingFolderErrorCode = ENOENT;
// A directory read here returns 32 KB of entries at a time: the first read must not hold them all.
extern const int kVanishingFolderEntries;
const int kVanishingFolderEntries = 3000;

namespace {

namespace fs = std::filesystem;

TEST(FolderListingPosix, BackslashesSeparateFolders) {
  char pattern[] = "/tmp/folder_listing_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "Tavrin Desk" / "DesktopSync");
  std::ofstream(root / "Tavrin Desk" / "DesktopSync" / "TavrinSyncService.exe").put('x');

  const auto names = OfflineSyncProcessDiagnostics::getFolderListing(
      root.wstring() + L"\\Tavrin Desk\\DesktopSync\\");
  fs::remove_all(root);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_NE(std::find(names.begin(), names.end(), L"TavrinSyncService.exe"), names.end());
}

}  // namespace
}  // namespace DiagnosticApp
