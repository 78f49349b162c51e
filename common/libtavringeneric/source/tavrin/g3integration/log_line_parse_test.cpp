/*
 * Feeds literal lines to parseLogLine, first whole ones whose parts are compared, then lines that
 * each break the layout in one place or are no log line at all.
 */
#include "tavrin/g3integration/log_line_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

TEST(LogLineParse, WholeLinesGiveTheirParts) {
  // The two times differ by a millisecond, so swapping them would show. The text holds ": " and
  // ends in a space, and both must survive.
  const auto parts = parseLogLine(
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.046) [    5120] Warning: a: b ");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->utcTime, "2024-03-05 14:07:09.045");
  EXPECT_EQ(parts->localTime, "2024-03-05 15:07:09.046");
  EXPECT_EQ(parts->thread, "5120");
  EXPECT_EQ(parts->level, "Warning");
  EXPECT_EQ(parts->text, "a: b ");

  // An id of 15 digits overflows the eight columns and has no padding; the text after ": " may be
  // empty.
  const auto info = parseLogLine(
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [140126543210304]    Info: ");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->thread, "140126543210304");
  EXPECT_EQ(info->level, "Info");
  EXPECT_EQ(info->text, "");
}

TEST(LogLineParse, OtherLinesGiveNothing) {
  // "[5120]" fails for being only four columns wide, and the last line because the byte-order mark
  // stands where "- " is expected.
  const char* const cases[] = {
      "",
      "Content-Length: 0",
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [    5120] Warning",
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [    5120] Notice: x",
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [5120] Warning: x",
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [     51x] Warning: x",
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [        ] Warning: x",
      "- 2024-03-05 14:07:09 UTC (2024-03-05 15:07:09.045) [    5120] Warning: x",
      "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [    5120",
      "\xEF\xBB\xBF- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [    5120] Warning: x",
  };
  for (const char* line : cases) EXPECT_FALSE(parseLogLine(line)) << line;
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
