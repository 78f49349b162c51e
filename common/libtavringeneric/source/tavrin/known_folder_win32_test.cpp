/*
 * Asks the running system for the folder and checks its ending and existence, as the start of the
 * path varies by user.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tavrin/known_folder.h"

namespace TavrinDesk {
namespace {

TEST(LocalAppDataFolder, IsTheUsersAppDataLocalFolder) {
  const std::wstring folder = getLocalAppDataFolder();
  const std::wstring end = L"\\AppData\\Local";
  // Keeps the size subtraction below from wrapping around.
  ASSERT_GT(folder.size(), end.size());
  EXPECT_EQ(folder.substr(folder.size() - end.size()), end);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
}  // namespace TavrinDesk
