#include "folder_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "tavrin/testing/collecting_sink.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "tavrin/text_conversion.h"
#include "testing/folder_listing_test_values.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;
using TavrinDesk::testing::utf8Path;
using TavrinDesk::testing::utf8Text;
using testing::kMissingFolderError;
using testing::kVanishingFolderEntries;

void createFile(const fs::path& path) { std::ofstream(path).put('x'); }

// Works on its own copy, so the caller's list keeps the system's order.
std::vector<std::wstring> sorted(std::vector<std::wstring> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::wstring> listing(const std::wstring& folder) {
  return OfflineSyncProcessDiagnostics::getFolderListing(folder).names;
}

TEST(FolderListing, MissingFolderLogsOneWarningAndGivesNothing) {
  TavrinDesk::testing::TempFolder temporary;
  const std::string missing = utf8Text(temporary.path()) + "/missing \xC3\xBC";
  // The Warning must repeat the folder as it was passed in, so each spelling, trailing separator
  // included, appears unchanged in the expected text.
  for (const std::string& folder : {missing, missing + "\\", missing + "/"}) {
    TavrinDesk::testing::LogCollector log;
    EXPECT_TRUE(listing(TavrinDesk::utf8ToWide(folder.c_str())).empty());
    const auto& messages = log.finish();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]._level.value, WARNING.value);
    const std::string message = messages[0].message();
    const std::string start =
        "OfflineSyncProcessDiagnostics::getFolderListing() Folder: " + folder + " Error: ";
    // Asserted rather than expected, because taking the rest of a message shorter than start would
    // throw.
    ASSERT_EQ(message.substr(0, start.size()), start);
    EXPECT_THAT(message.substr(start.size()), ::testing::MatchesRegex(kMissingFolderError));
  }
}

TEST(FolderListing, EmptyFolderHoldsOnlyDotEntries) {
  TavrinDesk::testing::TempFolder temporary;
  TavrinDesk::testing::LogCollector log;
  EXPECT_EQ(sorted(listing(temporary.path().wstring())), (std::vector<std::wstring>{L".", L".."}));
  EXPECT_TRUE(log.finishTexts().empty());
}

TEST(FolderListing, EveryEntryOfALargeFolder) {
  TavrinDesk::testing::TempFolder temporary;
  std::vector<std::wstring> expected = {L".", L".."};
  // 998 files here, one folder and one file with a non-ASCII name below, and the two dot entries
  // make the 1002 expected.
  for (int i = 0; i < 998; ++i) {
    createFile(temporary.path() / ("entry" + std::to_string(i)));
    expected.push_back(L"entry" + std::to_wstring(i));
  }
  fs::create_directory(temporary.path() / "a folder");
  expected.emplace_back(L"a folder");
  createFile(temporary.path() / utf8Path("caf\xC3\xA9 \xF0\x9F\x98\x80.txt"));
  expected.emplace_back(L"caf\u00E9 \U0001F600.txt");

  const auto names = listing(temporary.path().wstring());
  EXPECT_EQ(names.size(), 1002u);
  EXPECT_EQ(sorted(names), sorted(expected));
}

TEST(FolderListing, TrailingSeparatorListsTheSameFolder) {
  TavrinDesk::testing::TempFolder temporary;
  createFile(temporary.path() / "one");
  fs::create_directory(temporary.path() / "two");
  const std::vector<std::wstring> expected = {L".", L"..", L"one", L"two"};
  for (const wchar_t* separator : {L"/", L"\\"}) {
    EXPECT_EQ(sorted(listing(temporary.path().wstring() + separator)), expected) << separator;
  }
}

// However far the listing has got when the folder goes, it ends without a fault: either with its
// one error line and nothing, or quietly with some of the folder's own names. The entries go from
// the end of the listing's order, so that the two meet part way.
TEST(FolderListing, FolderRemovedWhileListedGivesOnlyItsOwnNames) {
  // How far the listing gets differs from run to run, so the race is repeated, each time with a
  // fresh folder.
  for (int round = 0; round < 5; ++round) {
    TavrinDesk::testing::TempFolder temporary;
    const fs::path folder = temporary.path() / "vanishing";
    fs::create_directory(folder);
    for (int i = 0; i < kVanishingFolderEntries; ++i)
      createFile(folder / ("entry" + std::to_string(i)));
    // Listed once undisturbed, to learn both the full set of names and the order the removal then
    // walks backwards.
    std::vector<std::wstring> order = listing(folder.wstring());
    const std::set<std::wstring> names(order.begin(), order.end());
    // The 2 are "." and "..". A name listed twice would shrink the set and fail here, before the
    // thread starts.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kVanishingFolderEntries) + 2);

    TavrinDesk::testing::LogCollector log;
    std::promise<void> removing;
    std::thread remover([&] {
      // Signals that the thread is running; the listing waits for this, so it does not finish
      // before the removal has even begun.
      removing.set_value();
      // Selects the overloads of remove that do not throw: an exception leaving the thread would
      // end the whole test program.
      std::error_code ignored;
      std::for_each(order.rbegin(), order.rend(), [&](const std::wstring& name) {
        if (name != L"." && name != L"..") fs::remove(folder / name, ignored);
      });
      fs::remove(folder, ignored);
    });
    removing.get_future().wait();
    const auto listed = listing(folder.wstring());
    // The thread uses order and folder by reference, so it must end before they go out of scope.
    remover.join();
    const auto lines = log.finishTexts();
    EXPECT_LE(lines.size(), 1u);
    if (!lines.empty()) {
      EXPECT_TRUE(listed.empty());
    }
    // Only membership is checked, as the number of names returned depends on the timing.
    for (const auto& name : listed) EXPECT_EQ(names.count(name), 1u);
  }
}

TEST(FolderListing, EmptyFolderNameListsTheWorkingFolder) {
  TavrinDesk::testing::TempFolder temporary;
  createFile(temporary.path() / "only");
  const fs::path previous = fs::current_path();
  // The working folder belongs to the whole process, so it is changed just for the one listing and
  // put back before the check and before the temporary folder goes.
  fs::current_path(temporary.path());
  const auto names = listing(L"");
  fs::current_path(previous);
  EXPECT_EQ(sorted(names), (std::vector<std::wstring>{L".", L"..", L"only"}));
}

}  // namespace
}  // namespace DiagnosticApp
