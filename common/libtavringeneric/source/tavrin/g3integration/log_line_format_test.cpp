#include "tavrin/g3integration/log_line_format.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <thread>

#include "g3log/time.hpp"
#include "tavrin/log.h"
#include "tavrin/testing/environment.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;

// 2024-03-05 14:07:09 UTC.
constexpr std::int64_t kMarch5 = 1709647629;

// A time stamp that g3log's conversion places at the given moment: the conversion only adds a
// fixed offset, so aim from any reference point.
g3::high_resolution_time_point timestampAt(std::int64_t utcSeconds, std::int64_t nanos) {
  const auto desired = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(seconds(utcSeconds) +
                                                                      nanoseconds(nanos)));
  const auto reference = std::chrono::high_resolution_clock::now();
  return reference + std::chrono::duration_cast<std::chrono::high_resolution_clock::duration>(
                         desired - g3::to_system_time(reference));
}

// A message made on this thread, at the moment.
g3::LogMessage makeMessage(const LEVELS& level, const std::string& text, std::int64_t utcSeconds,
                           std::int64_t nanos) {
  g3::LogMessage message("file.cpp", 207, "function", level);
  message._timestamp = timestampAt(utcSeconds, nanos);
  message.write() = text;
  return message;
}

// The line with the thread id between its brackets replaced by "thread": which id a line shows,
// and how it is aligned, is tested on its own below.
std::string withThreadMasked(const std::string& line) {
  const auto open = line.find(") [");
  const auto close = line.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return line;
  return line.substr(0, open + 3) + "thread" + line.substr(close);
}

TEST(LogLineFormat, WorkedExample) {
  testing::ScopedTimeZone zone("LOC-1");
  const auto message = makeMessage(WARNING, "Initialising Winsock...", kMarch5, 45000000);
  EXPECT_EQ(withThreadMasked(formatLogLine(message)),
            "- 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [thread] Warning: "
            "Initialising Winsock...\n");
}

TEST(LogLineFormat, BothTimesShowTheSameMoment) {
  struct Case {
    const char* zone;
    std::int64_t utcSeconds;
    std::int64_t nanos;
    const char* times;
  };
  const Case cases[] = {
      {"LOC-5:30", kMarch5, 45000000, "2024-03-05 14:07:09.045 UTC (2024-03-05 19:37:09.045)"},
      {"LOC-1", 1709681400, 0, "2024-03-05 23:30:00.000 UTC (2024-03-06 00:30:00.000)"},
      {"LOC+3", 1709688600, 5000000, "2024-03-06 01:30:00.005 UTC (2024-03-05 22:30:00.005)"},
      {"LOC-1", 1704067199, 999000000, "2023-12-31 23:59:59.999 UTC (2024-01-01 00:59:59.999)"},
      {"LOC-5:30", 1709232330, 7900000, "2024-02-29 18:45:30.007 UTC (2024-03-01 00:15:30.007)"},
      // The last 100 ns of a second still belong to it.
      {"LOC-1", kMarch5, 999999900, "2024-03-05 14:07:09.999 UTC (2024-03-05 15:07:09.999)"},
      {"LOC-1", kMarch5, 1000000000, "2024-03-05 14:07:10.000 UTC (2024-03-05 15:07:10.000)"},
  };
  for (const auto& c : cases) {
    testing::ScopedTimeZone zone(c.zone);
    const auto message = makeMessage(INFO, "t", c.utcSeconds, c.nanos);
    EXPECT_EQ(withThreadMasked(formatLogLine(message)),
              std::string("- ") + c.times + " [thread]    Info: t\n")
        << c.zone << " " << c.utcSeconds << " " << c.nanos;
  }
}

TEST(LogLineFormat, AChangeOfTimeZoneShowsWithinTheSameSecond) {
  const auto message = makeMessage(INFO, "t", kMarch5, 45000000);
  const std::string zones[] = {"LOC-1", "LOC-5:30", "LOC-1"};
  const std::string expected[] = {"(2024-03-05 15:07:09.045)", "(2024-03-05 19:37:09.045)",
                                  "(2024-03-05 15:07:09.045)"};
  for (std::size_t i = 0; i < 3; ++i) {
    testing::ScopedTimeZone zone(zones[i].c_str());
    const std::string line = formatLogLine(message);
    EXPECT_NE(line.find("2024-03-05 14:07:09.045 UTC " + expected[i]), std::string::npos)
        << zones[i] << ": " << line;
  }
}

// Each line after the first differs from the one before in one field of its date-times alone.
TEST(LogLineFormat, ConsecutiveLinesShowEachItsOwnTimes) {
  struct Case {
    std::int64_t utcSeconds;
    std::int64_t nanos;
    const char* times;
  };
  const Case cases[] = {
      {kMarch5, 45000000, "2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045)"},
      {kMarch5, 46000000, "2024-03-05 14:07:09.046 UTC (2024-03-05 15:07:09.046)"},
      {1709734029, 46000000, "2024-03-06 14:07:09.046 UTC (2024-03-06 15:07:09.046)"},
      {1712412429, 46000000, "2024-04-06 14:07:09.046 UTC (2024-04-06 15:07:09.046)"},
      {1743948429, 46000000, "2025-04-06 14:07:09.046 UTC (2025-04-06 15:07:09.046)"},
      {1743952029, 46000000, "2025-04-06 15:07:09.046 UTC (2025-04-06 16:07:09.046)"},
      {1743952089, 46000000, "2025-04-06 15:08:09.046 UTC (2025-04-06 16:08:09.046)"},
      {1743952090, 46000000, "2025-04-06 15:08:10.046 UTC (2025-04-06 16:08:10.046)"},
      {kMarch5, 45000000, "2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045)"},
  };
  testing::ScopedTimeZone zone("LOC-1");
  for (const auto& c : cases) {
    const auto message = makeMessage(INFO, "t", c.utcSeconds, c.nanos);
    EXPECT_EQ(withThreadMasked(formatLogLine(message)),
              std::string("- ") + c.times + " [thread]    Info: t\n")
        << c.utcSeconds << " " << c.nanos;
  }
}

TEST(LogLineFormat, TextIsCopiedByteForByte) {
  testing::ScopedTimeZone zone("LOC-1");
  const std::string prefix = "- 2024-03-05 14:07:09.000 UTC (2024-03-05 15:07:09.000) [thread]";
  const std::string texts[] = {
      "",
      "first\nsecond\n",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
      std::string("nul\0inside", 10),
      "carriage\r\nreturn",
  };
  for (const auto& text : texts) {
    EXPECT_EQ(withThreadMasked(formatLogLine(makeMessage(WARNING, text, kMarch5, 0))),
              prefix + " Warning: " + text + "\n");
  }
}

TEST(LogLineFormat, LevelNamesRightAlignedInEightColumns) {
  testing::ScopedTimeZone zone("LOC-1");
  struct Case {
    LEVELS level;
    const char* field;
  };
  // One level of each name; which g3log levels map to which is tabled in log_test.cpp.
  const Case cases[] = {
      {semiFATAL, "   Error"}, {WARNING, " Warning"}, {INFO, "    Info"},
      {DEBUG, "   Debug"},     {FATAL, "   Debug"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withThreadMasked(formatLogLine(makeMessage(c.level, "x", kMarch5, 0))),
              "- 2024-03-05 14:07:09.000 UTC (2024-03-05 15:07:09.000) [thread]" +
                  std::string(c.field) + ": x\n")
        << c.level.value;
  }
}

// A thread that noted no system id (thread_id.h) is shown by its id as the standard library
// prints it, right-aligned in eight columns or more: on POSIX such ids are wider than eight
// digits, under mingw they are small numbers.
TEST(LogLineFormat, ThreadIdAsTheStandardLibraryPrintsItRightAligned) {
  testing::ScopedTimeZone zone("LOC-1");
  std::unique_ptr<g3::LogMessage> message;
  std::string printed;
  std::thread([&] {
    message = std::make_unique<g3::LogMessage>(makeMessage(INFO, "x", kMarch5, 0));
    std::ostringstream id;
    id << std::this_thread::get_id();
    printed = id.str();
  }).join();
  ASSERT_NE(printed, "");
  ASSERT_NE(message->_call_thread_id, std::this_thread::get_id());
  const std::string field =
      printed.size() < 8 ? std::string(8 - printed.size(), ' ') + printed : printed;
  EXPECT_EQ(formatLogLine(*message),
            "- 2024-03-05 14:07:09.000 UTC (2024-03-05 15:07:09.000) [" + field + "]    Info: x\n");
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
