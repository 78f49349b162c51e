#include "tavrin/own_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// What lies at the path before the open, made in a folder that also holds "elsewhere", a file
// that is not the tool's. Each case is opened for both uses. Symbolic links are the POSIX test's:
// Wine makes none (CreateSymbolicLinkW does nothing there) and shows a Unix one as a plain file.
struct Case {
  const char* name;
  std::function<std::error_code(const fs::path& at, const fs::path& elsewhere)> make;
  bool opened;
  bool refused;
  const char* contentAfterAppend;  // at the path, when opened
};

std::error_code nothing(const fs::path&, const fs::path&) { return {}; }
std::error_code ownFile(const fs::path& at, const fs::path&) {
  writeFile(at, "earlier");
  return {};
}
std::error_code secondName(const fs::path& at, const fs::path& elsewhere) {
  std::error_code error;
  fs::create_hard_link(elsewhere, at, error);
  return error;
}
std::error_code folder(const fs::path& at, const fs::path&) {
  fs::create_directory(at);
  return {};
}

TEST(OwnFile, OnlyAPlainFileOfItsOwnIsOpenedAndNothingElseIsTouched) {
  const Case cases[] = {
      {"a missing file", nothing, true, false, ""},
      {"a file of its own", ownFile, true, false, "earlier"},
      {"a second name of another file", secondName, false, true, nullptr},
      {"a folder", folder, false, false, nullptr},
  };
  for (const Case& c : cases) {
    for (const OwnFileUse use : {OwnFileUse::Append, OwnFileUse::Replace}) {
      const std::string name =
          std::string(c.name) + (use == OwnFileUse::Append ? ", to append" : ", to replace");
      testing::TempFolder temporary;
      const fs::path at = temporary.path() / "netstat1.log";
      const fs::path elsewhere = temporary.path() / "elsewhere.txt";
      writeFile(elsewhere, "not the tool's");
      if (const std::error_code error = c.make(at, elsewhere)) {
        ADD_FAILURE() << name << ": could not be made: " << error.message();
        continue;
      }

      const OwnFile opened = openOwnFile(at.wstring(), use);
      EXPECT_EQ(opened.file.valid(), c.opened) << name;
      EXPECT_EQ(opened.refused, c.refused) << name;
      EXPECT_EQ(opened.errorCode != 0, !c.opened) << name;
      EXPECT_EQ(readFile(elsewhere), "not the tool's") << name;
      if (c.opened) {
        EXPECT_EQ(readFile(at), use == OwnFileUse::Append ? c.contentAfterAppend : "") << name;
      }
    }
  }
}

}  // namespace
}  // namespace TavrinDesk
