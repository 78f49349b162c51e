#include "tavrin/g3integration/log_line_format.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <locale>
#include <ratio>
#include <sstream>

#include "g3log/time.hpp"
#include "tavrin/g3integration/calendar_time.h"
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

// Plain decimal digits (a minus sign first when negative), padded like a stream pads a number.
void appendNumber(std::string& out, long long value, std::size_t width, char fill) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  appendPadded(out, std::string_view(digits, static_cast<std::size_t>(end - digits)), width, fill);
}

void appendDateTime(std::string& out, const std::tm& calendar, int milliseconds) {
  appendNumber(out, calendar.tm_year + 1900, 0, '0');
  out += '-';
  appendNumber(out, calendar.tm_mon + 1, 2, '0');
  out += '-';
  appendNumber(out, calendar.tm_mday, 2, '0');
  out += ' ';
  appendNumber(out, calendar.tm_hour, 2, '0');
  out += ':';
  appendNumber(out, calendar.tm_min, 2, '0');
  out += ':';
  appendNumber(out, calendar.tm_sec, 2, '0');
  out += '.';
  appendNumber(out, milliseconds, 3, '0');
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

// A sink sees few threads, mostly the same one again: the text of the last is kept.
const std::string& threadIdText(std::thread::id id) {
  thread_local bool known = false;
  thread_local std::thread::id knownId;
  thread_local std::string text;
  if (!known || knownId != id) {
    std::ostringstream out;
    out.imbue(std::locale::classic());  // plain digits, whatever the global locale
    out << id;
    text = out.str();
    knownId = id;
    known = true;
  }
  return text;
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
  return formatLogLine(g3::to_system_time(message._timestamp),
                       threadIdText(message._call_thread_id), fromG3Level(message._level),
                       message.write());  // write() gives the text without a copy
}

std::string formatLogLine(const g3::LogMessage& message, const std::string& threadId) {
  return formatLogLine(g3::to_system_time(message._timestamp), threadId,
                       fromG3Level(message._level), message.write());
}

std::string formatLogLine(g3::system_time_point moment, std::string_view threadId, int level,
                          std::string_view text) {
  const MomentFields fields = splitMoment(moment);
  std::string line;
  line.reserve(72 + threadId.size() + text.size());  // the fixed part has 69 characters
  line += "- ";
  appendDateTime(line, utcFields(fields.seconds), fields.milliseconds);
  line += " UTC (";
  appendDateTime(line, localCalendarTime(fields.seconds), fields.milliseconds);
  line += ") [";
  appendPadded(line, threadId, 8, ' ');
  line += ']';
  appendPadded(line, levelName(level), 8, ' ');
  line += ": ";
  line += text;
  line += '\n';
  return line;
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
