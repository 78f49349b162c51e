#include "diagnosticlog/candidate_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace DiagnosticApp {
namespace {

TEST(Utf16Less, OrdersByUnsigned16BitUnits) {
  struct Case {
    std::wstring smaller;
    std::wstring larger;
  };
  const Case cases[] = {
      {L"", L"a"},
      {L"C:\\A", L"C:\\A\\B"},  // a prefix first
      {L"C:\\Program Files (x86)\\Tavrin Desk", L"C:\\Program Files\\Tavrin Bridge"},
      {L"Z:\\x", L"c:\\x"},  // no case folding
      {L"a\x7F", L"a\x80"},
      {L"\xD7FF", L"\xE000"},
      // Above U+FFFF a character counts as its surrogate pair (D800..DBFF first), so it sorts
      // before U+E000..U+FFFF, though its code point is larger.
      {L"a\U0001F600", L"a\xE000"},
      {L"a\U0001F600", L"a\xFFFF"},
      {L"\xD7FF", L"\U00010000"},
      {L"\U00010000", L"\U0010FFFF"},
      {L"\U0001F600", L"\U0001F600b"},
  };
  const Utf16Less less;
  for (const auto& c : cases) {
    EXPECT_TRUE(less(c.smaller, c.larger)) << ::testing::PrintToString(c.smaller);
    EXPECT_FALSE(less(c.larger, c.smaller)) << ::testing::PrintToString(c.smaller);
  }
  EXPECT_FALSE(less(L"C:\\A", L"C:\\A"));
}

TEST(CandidateSet, AscendingWithoutDuplicates) {
  const CandidateSet set = {L"b", L"\xFFFD", L"B", L"b", L"\U00010348", L"a b", L"a\\b", L""};
  const std::vector<std::wstring> expected = {L"",  L"B",          L"a b",   L"a\\b",
                                              L"b", L"\U00010348", L"\xFFFD"};
  EXPECT_EQ(std::vector<std::wstring>(set.begin(), set.end()), expected);
}

}  // namespace
}  // namespace DiagnosticApp
