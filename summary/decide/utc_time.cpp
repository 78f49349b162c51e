/*
 * Turns the log's text times into whole UTC seconds and back, and puts the distance between two of
 * them into words. Reading goes by fixed positions and then through the calendar, so an impossible
 * date yields no value; writing splits a time into its day and the seconds left over. No time zone
 * or system clock is involved: ageText gets both of its times from the caller.
 */
#include "decide/utc_time.h"

namespace DiagnosticSummary {
namespace {

// Running past the end counts as a missing digit, so callers need not check the length: "12:10:5"
// fails on its second digit of seconds.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::string twoDigits(long value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

std::optional<UtcSeconds> utcTimeOf(std::string_view text) {
  // The length test must come first, as it keeps the fixed indexes up to 13 inside the text.
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' ||
      (text[10] != ' ' && text[10] != 'T') || text[13] != ':')
    return std::nullopt;
  const auto year = digits(text, 0, 4);
  const auto month = digits(text, 5, 2);
  const auto day = digits(text, 8, 2);
  const auto hour = digits(text, 11, 2);
  const auto minute = digits(text, 14, 2);
  std::optional<int> second = 0;
  if (text.size() > 16) {
    if (text[16] != ':') return std::nullopt;
    second = digits(text, 17, 2);
  }
  if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 ||
      *second > 59)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(*year),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
         std::chrono::seconds(*second);
}

std::string utcText(UtcSeconds time) {
  // floor, not a cast, which would round towards zero: before 1970 the rest of the day would turn
  // negative.
  const auto days = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date(days);
  const auto rest = (time - days).count();
  return std::to_string(static_cast<int>(date.year())) + "-" +
         twoDigits(static_cast<unsigned>(date.month())) + "-" +
         twoDigits(static_cast<unsigned>(date.day())) + " " + twoDigits(rest / 3600) + ":" +
         twoDigits(rest / 60 % 60) + ":" + twoDigits(rest % 60);
}

std::string durationText(std::chrono::seconds duration) {
  const auto count = duration.count();
  const auto unit = [](long long value, const char* name) {
    return std::to_string(value) + " " + name + (value == 1 ? "" : "s");
  };
  if (count < 60) return "less than a minute";
  if (count < 3600) return unit(count / 60, "minute");
  if (count < 86400) return unit(count / 3600, "hour");
  return unit(count / 86400, "day");
}

std::string ageText(UtcSeconds start, UtcSeconds reading) {
  // The operands swap so that the duration is not negative; a negative one would read "less than a
  // minute", however long.
  if (start > reading) return durationText(start - reading) + " after this reading";
  return durationText(reading - start) + " before this reading";
}

}  // namespace DiagnosticSummary
