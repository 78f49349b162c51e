/*
 * Runs readReturnedFolder on small real files in temporary folders. The first two tests walk a
 * table, each case in its own folder, and compare what comes back, down to the exact notes. The
 * last shares one folder between its cases and expects a throw with a given text.
 */
#include "returned_folder.h"

#include <gtest/gtest.h>

#include "tavrin/testing/temp_folder.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::testing::TempFolder;
using TavrinDesk::testing::writeFile;

// What a folder gives: which folder was read, which files, the log's bytes and the notes.
TEST(ReturnedFolder, FindsTheFilesAtTheTopOrOneLevelDown) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // relative paths, each holding "x\n"
    std::vector<std::string> folders;
    std::string read;  // the folder read, relative; "" for the one given
    std::vector<std::string> found;
    std::vector<std::string> notes;
  };
  // In the fourth case a single netstat file at the top is enough to keep the log below from being
  // looked for. In the last, a folder bearing the log's name still counts as present at the top,
  // so it is both found and noted as unreadable.
  const Case cases[] = {
      {"at the top",
       {"DiagnosticApp.log", "netstat2.log"},
       {},
       "",
       {"DiagnosticApp.log", "netstat2.log"},
       {}},
      {"one level down, as Extract All leaves them",
       {"logs/DiagnosticApp.log", "logs/netstat1.log"},
       {"logs"},
       "logs",
       {"DiagnosticApp.log", "netstat1.log"},
       {}},
      {"two below: the one with more of the files",
       {"a/netstat4.log", "b/DiagnosticApp.log", "b/netstat4.log"},
       {"a", "b"},
       "b",
       {"DiagnosticApp.log", "netstat4.log"},
       {"2 folders inside the folder given hold the tool's files; only b was read"}},
      {"at the top wins over below",
       {"netstat3.log", "logs/DiagnosticApp.log"},
       {"logs"},
       "",
       {"netstat3.log"},
       {}},
      {"none", {"other.txt", "logs/other.txt"}, {"logs"}, "", {}, {}},
      {"a folder named like the log",
       {"DiagnosticApp.log/x"},
       {"DiagnosticApp.log"},
       "",
       {"DiagnosticApp.log"},
       {"DiagnosticApp.log cannot be read: a folder, not a file"}},
  };
  for (const auto& c : cases) {
    const TempFolder temp;
    for (const auto& folder : c.folders) std::filesystem::create_directory(temp.path() / folder);
    for (const auto& file : c.files) writeFile(temp.path() / file, "x\n");
    const ReturnedFolder read = readReturnedFolder(temp.path());
    // Paths compare by their elements, not by what they lead to, so the folder must come back
    // built from the path given.
    EXPECT_EQ(read.folder, c.read.empty() ? temp.path() : temp.path() / c.read) << c.name;
    EXPECT_EQ(read.below, !c.read.empty()) << c.name;
    EXPECT_EQ(read.found, c.found) << c.name;
    EXPECT_EQ(read.notes, c.notes) << c.name;
  }
}

// Of a log over the bound the end is read, from its first whole line: the newest runs.
TEST(ReturnedFolder, ReadsTheEndOfALargeLog) {
  struct Case {
    const char* name;
    std::string log;
    std::string read;
    std::string note;
  };
  // With the bound of 9 used below, the end of the 27-byte UTF-8 log starts at 18, inside
  // "second", so the next whole line starts at 21. The end of the 18-byte UTF-16 log starts at 9,
  // halfway through the newline unit; its line starts at 10, and the mark is put back in front.
  const Case cases[] = {
      {"UTF-8",
       "\xEF\xBB\xBF"
       "first line\nsecond\nthird\n",
       "third\n",
       "DiagnosticApp.log holds 27 bytes; its first 21 were skipped and the rest read from its "
       "first whole line on (line numbers count from there)"},
      {"UTF-16 keeps its mark", std::string("\xFF\xFEo\0n\0e\0\n\0t\0w\0o\0\n\0", 18),
       std::string("\xFF\xFEt\0w\0o\0\n\0", 10),
       "DiagnosticApp.log holds 18 bytes; its first 10 were skipped and the rest read from its "
       "first whole line on (line numbers count from there)"},
  };
  for (const auto& c : cases) {
    const TempFolder temp;
    writeFile(temp.path() / "DiagnosticApp.log", c.log);
    const ReturnedFolder read = readReturnedFolder(temp.path(), 9);
    EXPECT_EQ(read.log, c.read) << c.name;
    EXPECT_EQ(read.notes, std::vector<std::string>{c.note}) << c.name;
  }
}

TEST(ReturnedFolder, ACutZipOrAFileIsNoFolder) {
  const TempFolder temp;
  // These six bytes pass isZip, which looks at four, but hold no zip directory, so the failure
  // comes from opening the zip.
  writeFile(temp.path() / "logs.zip", std::string("PK\x03\x04\x14\0", 6));
  writeFile(temp.path() / "DiagnosticApp.log", "x\n");
  struct Case {
    std::filesystem::path path;
    std::string what;
  };
  const Case cases[] = {
      {temp.path() / "logs.zip", "a zip that cannot be read: damaged or cut short"},
      {temp.path() / "DiagnosticApp.log", "not a folder"},
  };
  for (const auto& c : cases) {
    try {
      readReturnedFolder(c.path);
      // Reached only when nothing was thrown; the loop still goes on to the next path.
      ADD_FAILURE() << c.path;
    } catch (const FolderUnreadable& error) {
      EXPECT_EQ(error.what(), c.what);
    }
  }
}

}  // namespace
}  // namespace DiagnosticSummary
