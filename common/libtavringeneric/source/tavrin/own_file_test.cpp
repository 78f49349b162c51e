#include "tavrin/own_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tavrin/testing/temp_folder.h"
#include "tavrin/text_conversion.h"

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

// A path alone is split before its last name: the folder it is in is trusted, the name guarded,
// and the whole reads as it was given, whichever separator it has.
TEST(GuardedPath, APathAloneGuardsItsLastName) {
  struct Case {
    std::wstring path;
    std::wstring trusted;
    std::wstring below;
  };
  const Case cases[] = {
      {L"C:\\Users\\u\\logs", L"C:\\Users\\u\\", L"logs"},
      {L"/home/u/logs/", L"/home/u/", L"logs"},
      {L"a/b\\c.log", L"a/b\\", L"c.log"},
      {L"C:\\x", L"C:\\", L"x"},
      {L"/x", L"/", L"x"},
      {L"netstat1.log", L"", L"netstat1.log"},
  };
  for (const Case& c : cases) {
    const GuardedPath path(c.path);
    EXPECT_EQ(path.trusted, c.trusted) << wideToUtf8(c.path);
    EXPECT_EQ(path.below, c.below) << wideToUtf8(c.path);
  }
  EXPECT_EQ(guardedNames(GuardedPath(L"C:\\Local", L"\\TavrinDesk/logs\\\\netstat1.log")),
            (std::vector<std::wstring>{L"TavrinDesk", L"logs", L"netstat1.log"}));
}

// The folders below the trusted one as the tool meets them: present, missing, a file in place of
// one, or a way out of the folder ("..") to a file that is not the tool's. Only the first opens;
// nothing is created, and the file elsewhere keeps what it held.
TEST(OwnFile, AFolderBelowTheTrustedOneMustBeAPlainFolderOnTheWay) {
  struct Case {
    const char* name;
    const char* below;  // below the trusted folder, which holds "TavrinDesk/logs" and "elsewhere"
    bool opened;
    bool refused;
  };
  const Case cases[] = {
      {"the log folder", "TavrinDesk/logs/netstat1.log", true, false},
      {"the log folder, Windows' separators", "TavrinDesk\\logs\\netstat1.log", true, false},
      {"a missing folder", "TavrinDesk/missing/netstat1.log", false, false},
      {"a file in place of a folder", "TavrinDesk/logs/file/netstat1.log", false, false},
      {"a way out with ..", "TavrinDesk/logs/../../elsewhere", false, true},
      {"a . on the way", "TavrinDesk/./logs/netstat1.log", false, true},
  };
  for (const Case& c : cases) {
    testing::TempFolder temporary;
    const fs::path logs = temporary.path() / "TavrinDesk" / "logs";
    fs::create_directories(logs);
    writeFile(logs / "file", "a file");
    writeFile(temporary.path() / "elsewhere", "not the tool's");
    const OwnFile opened = openOwnFile(GuardedPath(temporary.path().wstring(), utf8ToWide(c.below)),
                                       OwnFileUse::Replace);
    EXPECT_EQ(opened.file.valid(), c.opened) << c.name;
    EXPECT_EQ(opened.refused, c.refused) << c.name;
    EXPECT_EQ(opened.errorCode != 0, !c.opened) << c.name;
    EXPECT_EQ(readFile(temporary.path() / "elsewhere"), "not the tool's") << c.name;
    EXPECT_EQ(fs::exists(logs / "netstat1.log"), c.opened) << c.name;
    EXPECT_FALSE(fs::exists(temporary.path() / "TavrinDesk" / "missing")) << c.name;
    EXPECT_EQ(readFile(logs / "file"), "a file") << c.name;
  }
}

}  // namespace
}  // namespace TavrinDesk
