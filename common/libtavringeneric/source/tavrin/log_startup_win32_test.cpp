/*
 * Compares the client's folders with the system's own answer plus fixed names joined by
 * backslashes.
 */
#include <gtest/gtest.h>

#include <string>

#include "tavrin/known_folder.h"
#include "tavrin/log_startup.h"

namespace TavrinDesk {
namespace Log {
namespace {

TEST(UserDataFolder, IsTavrinDeskInTheLocalApplicationDataFolder) {
  const std::wstring local = getLocalAppDataFolder();
  // An empty answer would make the paths relative, while the expectations below would start with a
  // backslash.
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(getUserDataFolder(), local + L"\\TavrinDesk");
  EXPECT_EQ(getUserDataSubfolder(L"cache"), local + L"\\TavrinDesk\\cache");
  EXPECT_EQ(getLogFolder(), local + L"\\TavrinDesk\\logs");
}

}  // namespace
}  // namespace Log
}  // namespace TavrinDesk
