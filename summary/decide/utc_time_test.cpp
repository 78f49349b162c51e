/*
 * Checks reading, writing and ages through the public functions, with tables of fixed texts. No
 * case reads the clock, so the results do not depend on the day of the run.
 */
#include "decide/utc_time.h"

#include <gtest/gtest.h>

namespace DiagnosticSummary {
namespace {

TEST(UtcTime, ReadsTheLogsAndTheOptionsTimes) {
  struct Case {
    const char* text;
    const char* read;  // as utcText writes it, or nullptr for no time
  };
  const Case cases[] = {
      {"2026-12-18 12:10:05.120", "2026-12-18 12:10:05"},
      {"2026-12-18 12:10", "2026-12-18 12:10:00"},
      {"2027-01-05T06:00", "2027-01-05 06:00:00"},
      {"2024-02-29 23:59:59", "2024-02-29 23:59:59"},
      {"2026-02-29 00:00", nullptr},
      {"2026-12-18 24:00", nullptr},
      {"2026-12-18 12:60", nullptr},
      {"2026-12-18 12:10:5", nullptr},
      {"2026-12-18 12:10x05", nullptr},
      {"2026-13-01 00:00", nullptr},
      {"2026-12-18", nullptr},
      {"", nullptr},
      {"2026/12/18 12:10", nullptr},
  };
  for (const auto& c : cases) {
    const auto time = utcTimeOf(c.text);
    // Stops at the first mismatch, so below a time that was read has a text to compare with, not
    // nullptr.
    ASSERT_EQ(time.has_value(), c.read != nullptr) << c.text;
    if (time) {
      EXPECT_EQ(utcText(*time), c.read) << c.text;
    }
  }
}

TEST(UtcTime, AnAgeIsSaidInItsLargestWholeUnit) {
  // Takes the value unchecked: each text in the table below must be a valid time.
  const auto at = [](const char* text) { return *utcTimeOf(text); };
  struct Case {
    const char* start;
    const char* reading;
    const char* age;
  };
  // Units are cut, not rounded: 12:10:05 to 14:09:00 is 7135 seconds, and 7135 / 3600 gives 1
  // hour; one second short of three days gives 2 days.
  const Case cases[] = {
      {"2026-12-18 12:10:05", "2026-12-18 12:10:59", "less than a minute before this reading"},
      {"2026-12-18 12:10:05", "2026-12-18 12:11:05", "1 minute before this reading"},
      {"2026-12-18 12:10:05", "2026-12-18 14:09:00", "1 hour before this reading"},
      {"2026-12-18 12:10:05", "2026-12-21 12:10:04", "2 days before this reading"},
      {"2026-12-17 15:28:22", "2027-01-05 00:00:00", "18 days before this reading"},
      {"2026-12-18 12:10:05", "2026-12-18 12:00:00", "10 minutes after this reading"},
  };
  for (const auto& c : cases) EXPECT_EQ(ageText(at(c.start), at(c.reading)), c.age) << c.start;
}

}  // namespace
}  // namespace DiagnosticSummary
