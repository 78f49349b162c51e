/*
 * Overrides XDG_DATA_HOME and HOME for a scope and compares the folder lookup with the expected
 * path, then checks that the user data folder built on that lookup stays fixed once computed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tavrin/known_folder.h"
#include "tavrin/log_startup.h"
#include "tavrin/testing/environment.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace {

TEST(LocalAppDataFolder, FromTheEnvironmentCreatedWhenMissing) {
  testing::TempFolder temp;
  // Neither level exists yet, so the first case passes only if parent folders are created too.
  const std::string dataHome = (temp.path() / "data" / "home").string();
  const std::string home = (temp.path() / "user").string();
  struct Case {
    const char* dataHome;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {dataHome.c_str(), home.c_str(), dataHome},
      {"", home.c_str(), home + "/.local/share"},
      {nullptr, home.c_str(), home + "/.local/share"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    testing::ScopedEnvironmentVariable dataVariable("XDG_DATA_HOME", c.dataHome);
    testing::ScopedEnvironmentVariable homeVariable("HOME", c.home);
    const std::wstring folder = getLocalAppDataFolder();
    // Widening char by char equals the UTF-8 conversion only for ASCII paths, so the temporary
    // path has to be ASCII.
    EXPECT_EQ(folder, std::wstring(c.expected.begin(), c.expected.end()));
    if (!c.expected.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
  }
}

TEST(LocalAppDataFolder, FolderThatCannotBeCreatedGivesNone) {
  testing::TempFolder temp;
  testing::writeFile(temp.path() / "file", "x");
  // A regular file stands where a parent folder is needed, so creation fails whatever rights the
  // user has.
  const std::string below = (temp.path() / "file" / "data").string();
  testing::ScopedEnvironmentVariable dataVariable("XDG_DATA_HOME", below.c_str());
  EXPECT_EQ(getLocalAppDataFolder(), L"");
}

TEST(UserDataFolder, SystemIsAskedOncePerProcess) {
  // By this call at the latest the folder is fixed for the process. The ASSERT_NE below proves
  // that a fresh lookup would now differ, so the final equality can only come from the kept value.
  const std::wstring first = Log::getUserDataFolder();
  testing::TempFolder temp;
  testing::ScopedEnvironmentVariable dataVariable("XDG_DATA_HOME", temp.path().c_str());
  ASSERT_NE(getLocalAppDataFolder() + L"/TavrinDesk", first);
  EXPECT_EQ(Log::getUserDataFolder(), first);
}

}  // namespace
}  // namespace TavrinDesk
