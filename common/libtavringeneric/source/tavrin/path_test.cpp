/*
 * Table tests for the path helpers that hold whichever separator the build inserts. Expected texts
 * carry "|" where the code inserts one, and expand fills it in; separators copied from the input
 * stay literal. The join and parent tables run each row a second time through mirrored, so a
 * helper that treats "/" and "\" differently fails.
 */
#include "tavrin/path.h"

#include <gtest/gtest.h>

namespace TavrinDesk {
namespace {

// In expected results "|" stands for the separator this build inserts.
std::wstring expand(std::wstring text) {
  for (auto& c : text)
    if (c == L'|') c = insertedPathSeparator();
  return text;
}

// The same case with every "/" and "\" exchanged: both must behave alike.
std::wstring mirrored(std::wstring text) {
  for (auto& c : text) {
    if (c == L'/')
      c = L'\\';
    else if (c == L'\\')
      c = L'/';
  }
  return text;
}

struct JoinCase {
  std::wstring left;
  std::wstring right;
  std::wstring expected;
};

TEST(JoinPath, Table) {
  const JoinCase cases[] = {
      {L"C:\\a", L"b", L"C:\\a|b"},
      {L"C:\\a\\", L"b", L"C:\\a\\b"},
      {L"C:/a/", L"b", L"C:/a/b"},
      {L"C:\\a", L"//b", L"C:\\a|b"},
      {L"C:\\a", L"\\\\b", L"C:\\a|b"},
      {L"C:\\a", L"/b\\c\\", L"C:\\a|b\\c\\"},
      {L"C:/a//", L"b", L"C:/a//b"},
      {L"C:\\a", L"", L"C:\\a"},
      {L"C:\\a", L"\\", L"C:\\a|"},
      {L"", L"\\b", L"\\b"},
      {L"", L"", L""},
      {L"C:", L"b", L"C:|b"},
      {L"C:\\a/", L"\\/b", L"C:\\a/b"},
      {L"name", L"DesktopSync\\TavrinSyncService.exe", L"name|DesktopSync\\TavrinSyncService.exe"},
      {L"", L"*", L"*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joinPath(c.left, c.right), expand(c.expected)) << c.left << L" + " << c.right;
    // mirrored comes before expand because the inserted separator does not depend on the input:
    // "C:\a" and "b" become "C:/a" and "b", expecting "C:/a|b" with the build's own separator.
    // Expanding first would flip that one as well.
    EXPECT_EQ(joinPath(mirrored(c.left), mirrored(c.right)), expand(mirrored(c.expected)))
        << L"mirrored: " << c.left << L" + " << c.right;
  }
}

// No expand here, as getParentDirectory inserts nothing. In the row with mixed separators, three
// trailing ones are stripped to leave "C:\a/b", which is then cut before the "/".
TEST(GetParentDirectory, Table) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"C:\\a\\b.exe", L"C:\\a"},
      {L"C:\\a\\b\\", L"C:\\a"},
      {L"C:/a//b", L"C:/a/"},
      {L"C:\\", L"C:"},
      {L"name", L"name"},
      {L"\\", L""},
      {L"/", L""},
      {L"", L""},
      {L"//server/share", L"//server"},
      {L"C:\\a/b\\\\/", L"C:\\a"},
      {L"\\\\\\", L""},
      {L"/x", L""},
  };
  for (const auto& [path, parent] : cases) {
    EXPECT_EQ(getParentDirectory(path), parent) << path;
    EXPECT_EQ(getParentDirectory(mirrored(path)), mirrored(parent)) << L"mirrored: " << path;
  }
}

TEST(PathHelpers, TrailingSeparators) {
  const std::pair<std::wstring, std::wstring> ensure[] = {
      {L"", L""}, {L"a", L"a|"}, {L"a/", L"a/"}, {L"a\\", L"a\\"}};
  for (const auto& [input, expected] : ensure) {
    std::wstring path = input;
    ensureTrailingSeparator(path);
    EXPECT_EQ(path, expand(expected)) << input;
  }
  // Stripping inserts nothing either, so these results are compared as written; "\a" shows that a
  // leading separator stays.
  const std::pair<std::wstring, std::wstring> strip[] = {
      {L"", L""}, {L"/\\/", L""}, {L"a/\\", L"a"}, {L"a/b", L"a/b"}, {L"\\a", L"\\a"}};
  for (const auto& [input, expected] : strip) {
    std::wstring path = input;
    stripTrailingSeparators(path);
    EXPECT_EQ(path, expected) << input;
  }
}

}  // namespace
}  // namespace TavrinDesk
