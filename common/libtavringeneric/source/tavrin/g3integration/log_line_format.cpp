#include "tavrin/g3integration/log_line_format.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <ratio>
#include <string_view>

#include "g3log/time.hpp"
#include "tavrin/g3integration/calendar_time.h"
#include "tavrin/g3integration/thread_id.h"
#include "tavrin/log.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;  // 100 ns
constexpr std::int64_t kTicksPerSecond = 10000000;

struct MomentFields {
  std::int64_t seconds;
  int milliseconds;
};

MomentFields splitMoment(g3::system_time_point moment) {
  const std::int64_t ticks = std::chrono::duration_cast<Ticks>(moment.time_since_epoch()).count();
  MomentFields fields{};
  fields.seconds = ticks / kTicksPerSecond;
  const auto scaled = static_cast<std::int64_t>(static_cast<double>(ticks) / 10000000.0 * 1000.0);
  fields.milliseconds = static_cast<int>(scaled - scaled / 1000 * 1000);
  // In the last 100 ns of a second the double product rounds up into the next second, which
  // would show ".000" beside the earlier second, almost a second early.
  if (scaled / 1000 != fields.seconds) fields.milliseconds = 999;
  return fields;
}

// The text right-aligned in at least width columns, as a stream pads it by default.
void appendPadded(std::string& out, std::string_view text, std::size_t width, char fill) {
  if (text.size() < width) out.append(width - text.size(), fill);
  out.append(text);
}

char* putTwoDigits(char* at, unsigned value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
  return at + 2;
}

// Plain decimal digits (a minus sign first when negative), zero-filled to at least width
// characters the way a stream fills a number: the fill goes before the sign.
char* putNumber(char* at, long long value, int width) {
  if (value >= 0 && value < 10000) {  // every field of a date after the year 999: spelled out
    const auto small = static_cast<unsigned>(value);
    const int size = small >= 1000 ? 4 : small >= 100 ? 3 : small >= 10 ? 2 : 1;
    for (int filled = size; filled < width; ++filled) *at++ = '0';
    switch (size) {
      case 4:
        return putTwoDigits(putTwoDigits(at, small / 100), small % 100);
      case 3:
        *at++ = static_cast<char>('0' + small / 100);
        return putTwoDigits(at, small % 100);
      case 2:
        return putTwoDigits(at, small);
      default:
        *at++ = static_cast<char>('0' + small);
        return at;
    }
  }
  char digits[24] = {};  // set, though to_chars writes what is read: the analyzer cannot tell
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (auto size = end - digits; size < width; ++size) *at++ = '0';
  for (const char* digit = digits; digit != end; ++digit) *at++ = *digit;
  return at;
}

char* putText(char* at, std::string_view text) {
  for (char c : text) *at++ = c;
  return at;
}

// At most 7 numbers of at most 20 characters and 6 separators.
constexpr std::size_t kDateTimeRoom = 7 * 20 + 6;

// The date-time up to its seconds, "2024-03-05 14:07:09".
char* putDateTimeToSeconds(char* at, const std::tm& calendar) {
  at = putNumber(at, calendar.tm_year + 1900, 0);
  *at++ = '-';
  at = putNumber(at, calendar.tm_mon + 1, 2);
  *at++ = '-';
  at = putNumber(at, calendar.tm_mday, 2);
  *at++ = ' ';
  at = putNumber(at, calendar.tm_hour, 2);
  *at++ = ':';
  at = putNumber(at, calendar.tm_min, 2);
  *at++ = ':';
  return putNumber(at, calendar.tm_sec, 2);
}

// The text of the last calendar fields that putDateTime was given, for one of the two times of a
// line: consecutive lines mostly fall into the same second, and comparing the fields costs far
// less than spelling them out. A plain struct, as in cachedThreadIdText below.
struct KnownDateTime {
  bool known;
  int year, month, day, hour, minute, second;
  std::size_t size;
  char text[kDateTimeRoom];
};

bool holds(const KnownDateTime& known, const std::tm& calendar) {
  return known.known && known.second == calendar.tm_sec && known.minute == calendar.tm_min &&
         known.hour == calendar.tm_hour && known.day == calendar.tm_mday &&
         known.month == calendar.tm_mon && known.year == calendar.tm_year;
}

char* putDateTime(char* at, KnownDateTime& known, const std::tm& calendar, int milliseconds) {
  if (!holds(known, calendar)) {
    known.size = static_cast<std::size_t>(putDateTimeToSeconds(known.text, calendar) - known.text);
    known.year = calendar.tm_year;
    known.month = calendar.tm_mon;
    known.day = calendar.tm_mday;
    known.hour = calendar.tm_hour;
    known.minute = calendar.tm_min;
    known.second = calendar.tm_sec;
    known.known = true;
  }
  at = putText(at, {known.text, known.size});
  *at++ = '.';
  return putNumber(at, milliseconds, 3);
}

// The UTC breakdown depends on the second alone, never on the time zone: consecutive lines
// mostly fall into the same second, so the last one is kept. The local breakdown is asked for
// every time, so that a change of the time zone shows at once.
const std::tm& utcFields(std::int64_t seconds) {
  thread_local bool known = false;
  thread_local std::int64_t knownSeconds = 0;
  thread_local std::tm fields{};
  if (!known || knownSeconds != seconds) {
    fields = utcCalendarTime(seconds);
    knownSeconds = seconds;
    known = true;
  }
  return fields;
}

// A sink sees few threads, mostly the same one again: the text of the last is kept. The
// thread-local copy is a plain array, since a thread_local object with a destructor would be
// destroyed after mingw-w64 has freed the thread's emulated thread-local storage.
std::string_view cachedThreadIdText(std::thread::id id) {
  struct KnownThread {
    bool known;
    std::thread::id id;
    std::size_t size;
    char text[20];  // the digits of any 64-bit number, which every thread id is
  };
  thread_local KnownThread last{};
  if (!last.known || last.id != id) {
    last.size = threadIdText(id).copy(last.text, sizeof last.text);
    last.id = id;
    last.known = true;
  }
  return {last.text, last.size};
}

const char* levelName(int level) {
  switch (level) {
    case LogLevel::Error:
      return "Error";
    case LogLevel::Warning:
      return "Warning";
    case LogLevel::Info:
      return "Info";
    default:
      return "Debug";
  }
}

}  // namespace

std::string formatLogLine(const g3::LogMessage& message) {
  const MomentFields fields = splitMoment(g3::to_system_time(message._timestamp));
  const std::string_view threadId = cachedThreadIdText(message._call_thread_id);
  const std::string& text = message.write();  // the text without a copy
  // The two date-times and what stands around them, written in place, then copied once.
  thread_local KnownDateTime knownUtc{};
  thread_local KnownDateTime knownLocal{};
  char head[2 * kDateTimeRoom + 16];
  char* at = putText(head, "- ");
  at = putDateTime(at, knownUtc, utcFields(fields.seconds), fields.milliseconds);
  at = putText(at, " UTC (");
  at = putDateTime(at, knownLocal, localCalendarTime(fields.seconds), fields.milliseconds);
  at = putText(at, ") [");

  std::string line;
  line.reserve(static_cast<std::size_t>(at - head) + 20 + threadId.size() + text.size());
  line.append(head, at);
  appendPadded(line, threadId, 8, ' ');
  line += ']';
  appendPadded(line, levelName(fromG3Level(message._level)), 8, ' ');
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
