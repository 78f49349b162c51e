#include "show/summary_report.h"

#include <gtest/gtest.h>

#include <string>

namespace DiagnosticSummary {
namespace {

// What a string from the files becomes in the JSON: every control character but the line feed
// as \u00NN (JSON's short forms too, DEL and C1 as well), a backslash's own text kept as it was.
TEST(SummaryReport, JsonStringsEscapeEveryControlCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\n", "\\n"},
      {"\t\r\b\f", "\\u0009\\u000d\\u0008\\u000c"},
      {std::string("\x01\x1b\x1f", 3), "\\u0001\\u001b\\u001f"},
      {"\x7f", "\\u007f"},
      {"\xc2\x80 \xc2\x9b \xc2\x9f", "\\u0080 \\u009b \\u009f"},
      {"\xc2\xa0 \xc3\xa9 \xe2\x80\x93 \xf0\x9f\x98\x80",
       "\xc2\xa0 \xc3\xa9 \xe2\x80\x93 \xf0\x9f\x98\x80"},
      {"\"quoted\" C:\\logs\\b\\t\\u009b /", "\\\"quoted\\\" C:\\\\logs\\\\b\\\\t\\\\u009b /"},
      {"\\\x1b", "\\\\\\u001b"},
      {"bad \xff\xc2 end", "bad \xef\xbf\xbd\xef\xbf\xbd end"},
      {std::string("nul \0 end", 9), "nul \xef\xbf\xbd end"},
  };
  for (const auto& [text, escaped] : cases) {
    FolderSummary summary;
    summary.notes = {text};
    const std::string json = jsonReport(summary, {});
    const std::string expected = "\"notes\": [\"" + escaped + "\"],\n";
    EXPECT_NE(json.find(expected), std::string::npos) << escaped << "\n" << json;
  }
}

}  // namespace
}  // namespace DiagnosticSummary
