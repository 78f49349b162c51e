#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "folder_listing.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;

TEST(FolderListingPosix, BackslashesSeparateFolders) {
  char pattern[] = "/tmp/folder_listing_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "Tavrin Desk" / "DesktopSync");
  std::ofstream(root / "Tavrin Desk" / "DesktopSync" / "TavrinSyncService.exe").put('x');

  const auto names = OfflineSyncProcessDiagnostics::getFolderListing(
                         root.wstring() + L"\\Tavrin Desk\\DesktopSync\\")
                         .names;
  fs::remove_all(root);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_NE(std::find(names.begin(), names.end(), L"TavrinSyncService.exe"), names.end());
}

}  // namespace
}  // namespace DiagnosticApp
