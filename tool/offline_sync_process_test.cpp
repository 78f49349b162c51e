#include "offline_sync_process.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "diagnosticlog/install_folders.h"
#include "tavrin/path.h"
#include "tavrin/testing/collecting_sink.h"

namespace DiagnosticApp {
namespace {

using TavrinDesk::joinPath;

// Uses the same join and marker constant as the search, so expected paths equal the asked ones
// character for character.
std::wstring markerIn(const std::wstring& folder) {
  return joinPath(folder, kServiceProgramMarker);
}

// A file system that holds the given files and records every question asked of it.
struct FakeFiles {
  std::set<std::wstring> files;
  std::vector<std::wstring> asked;

  // The returned function keeps a pointer to this object, so the object must stay alive and in
  // place for as long as the function is used.
  std::function<bool(const std::wstring&)> isFile() {
    return [this](const std::wstring& path) {
      asked.push_back(path);
      // The match is exact: a path differing only in case or in a separator counts as absent,
      // unlike on a usual Windows disk.
      return files.count(path) != 0;
    };
  }
};

TEST(InstallFolderSearch, TriesCandidatesInOrderWhenNothingMatches) {
  struct Case {
    std::wstring programPath;
    std::vector<std::wstring> tried;
  };
  // Candidates sort by character code. The (x86) folders precede the plain ones because after
  // "Program Files" a space (0x20) comes before a backslash (0x5C); C:\Apps precedes them all
  // since A comes before P.
  const Case cases[] = {
      // The default install folders as written, in the order they are tried.
      {L"D:\\Tools\\DiagnosticApp.exe",
       {L"C:\\Program Files (x86)\\Tavrin Bridge", L"C:\\Program Files (x86)\\Tavrin Desk",
        L"C:\\Program Files\\Tavrin Bridge", L"C:\\Program Files\\Tavrin Desk", L"D:\\Tools"}},
      {L"C:\\Apps\\Tool\\DiagnosticApp.exe",
       {L"C:\\Apps\\Tool", kX86BridgeFolder, kX86DeskFolder, kBridgeFolder, kDeskFolder}},
      // Lower-case letters sort after upper-case ones.
      {L"c:\\Program Files (x86)\\Tavrin Bridge\\DiagnosticApp.exe",
       {kX86BridgeFolder, kX86DeskFolder, kBridgeFolder, kDeskFolder,
        L"c:\\Program Files (x86)\\Tavrin Bridge"}},
      // The same folder as a fixed one is one candidate.
      {std::wstring(kX86BridgeFolder) + L"\\DiagnosticApp.exe",
       {kX86BridgeFolder, kX86DeskFolder, kBridgeFolder, kDeskFolder}},
      {std::wstring(kDeskFolder) + L"/DiagnosticApp.exe",
       {kX86BridgeFolder, kX86DeskFolder, kBridgeFolder, kDeskFolder}},
      // A prefix sorts before its extensions.
      {std::wstring(kX86DeskFolder) + L"\\Tools\\DiagnosticApp.exe",
       {kX86BridgeFolder, kX86DeskFolder, std::wstring(kX86DeskFolder) + L"\\Tools", kBridgeFolder,
        kDeskFolder}},
      // A trailing separator makes a folder of its own.
      {std::wstring(kBridgeFolder) + L"\\\\DiagnosticApp.exe",
       {kX86BridgeFolder, kX86DeskFolder, kBridgeFolder, std::wstring(kBridgeFolder) + L"\\",
        kDeskFolder}},
      {L"DiagnosticApp.exe",
       {kX86BridgeFolder, kX86DeskFolder, kBridgeFolder, kDeskFolder, L"DiagnosticApp.exe"}},
  };
  for (const auto& c : cases) {
    // A fresh collector and fake for each case keep questions and log lines from carrying over
    // into the next.
    TavrinDesk::testing::LogCollector log;
    FakeFiles fake;
    EXPECT_EQ(selectInstallFolder(c.programPath, fake.isFile()), L"");
    std::vector<std::wstring> expected;
    for (const auto& folder : c.tried) expected.push_back(markerIn(folder));
    // Comparing whole vectors checks order and count together, so a candidate that is skipped or
    // asked twice fails too.
    EXPECT_EQ(fake.asked, expected) << ::testing::PrintToString(c.programPath);
    EXPECT_TRUE(log.finishTexts().empty());
  }
}

TEST(InstallFolderSearch, SelectsFirstCandidateHoldingTheServiceProgram) {
  struct Case {
    std::wstring programPath;
    std::vector<std::wstring> installedIn;
    std::wstring selected;
  };
  const std::wstring elsewhere = L"D:\\Tools\\DiagnosticApp.exe";
  // The order within installedIn has no effect, as the markers go into a set: the first case names
  // the Desk folder first, yet the Bridge folder wins by candidate order.
  const Case cases[] = {
      {elsewhere, {kX86DeskFolder, kX86BridgeFolder}, kX86BridgeFolder},
      {elsewhere, {kX86DeskFolder, kBridgeFolder}, kX86DeskFolder},
      {elsewhere, {kDeskFolder}, kDeskFolder},
      {elsewhere, {L"D:\\Tools", kDeskFolder}, kDeskFolder},
      {elsewhere, {L"D:\\Tools"}, L"D:\\Tools"},
      {L"C:\\Apps\\Tool\\DiagnosticApp.exe",
       {L"C:\\Apps\\Tool", kX86BridgeFolder},
       L"C:\\Apps\\Tool"},
      {L"c:\\apps\\DiagnosticApp.exe", {L"c:\\apps", kDeskFolder}, kDeskFolder},
      {std::wstring(kX86DeskFolder) + L"\\Tools\\DiagnosticApp.exe",
       {std::wstring(kX86DeskFolder) + L"\\Tools", kBridgeFolder},
       std::wstring(kX86DeskFolder) + L"\\Tools"},
  };
  for (const auto& c : cases) {
    TavrinDesk::testing::LogCollector log;  // the selection is logged; g3log needs a worker
    FakeFiles fake;
    for (const auto& folder : c.installedIn) fake.files.insert(markerIn(folder));
    EXPECT_EQ(selectInstallFolder(c.programPath, fake.isFile()), c.selected)
        << ::testing::PrintToString(c.programPath);
    // Later candidates are not examined.
    ASSERT_FALSE(fake.asked.empty());
    // Calling back() on an empty vector is undefined, which is why the check before this one ends
    // the test on failure.
    EXPECT_EQ(fake.asked.back(), markerIn(c.selected));
    EXPECT_EQ(log.finishTexts().size(), 1u);
  }
}

TEST(InstallFolderSearch, LogsTheSelectedFolderOnce) {
  TavrinDesk::testing::LogCollector log;
  FakeFiles fake;
  // Both folders hold the marker, but C:\Zed sorts after C:\Program Files, so the default folder
  // wins over the program's own.
  fake.files = {markerIn(kDeskFolder), markerIn(L"C:\\Zed")};
  EXPECT_EQ(selectInstallFolder(L"C:\\Zed\\DiagnosticApp.exe", fake.isFile()), kDeskFolder);
  const auto& messages = log.finish();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]._level.value, INFO.value);
  EXPECT_EQ(messages[0].message(),
            "OfflineSyncProcess::readExeParentDirectory path selected: C:\\Program Files\\Tavrin "
            "Desk");
}

}  // namespace
}  // namespace DiagnosticApp
