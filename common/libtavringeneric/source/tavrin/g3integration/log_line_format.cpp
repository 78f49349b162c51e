#include "tavrin/g3integration/log_line_format.h"

#include <chrono>
#include <cstdint>
#include <iomanip>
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

void writeDateTime(std::ostream& out, const std::tm& calendar, int milliseconds) {
  out << calendar.tm_year + 1900 << '-' << std::setfill('0') << std::setw(2) << calendar.tm_mon + 1
      << '-' << std::setw(2) << calendar.tm_mday << ' ' << std::setw(2) << calendar.tm_hour << ':'
      << std::setw(2) << calendar.tm_min << ':' << std::setw(2) << calendar.tm_sec << '.'
      << std::setw(3) << milliseconds;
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
  std::ostringstream id;
  id << message._call_thread_id;
  return formatLogLine(message, id.str());
}

std::string formatLogLine(const g3::LogMessage& message, const std::string& threadId) {
  return formatLogLine(g3::to_system_time(message._timestamp), threadId,
                       fromG3Level(message._level), message.message());
}

std::string formatLogLine(g3::system_time_point moment, std::string_view threadId, int level,
                          std::string_view text) {
  const MomentFields fields = splitMoment(moment);
  std::ostringstream line;
  line << "- ";
  writeDateTime(line, utcCalendarTime(fields.seconds), fields.milliseconds);
  line << " UTC (";
  writeDateTime(line, localCalendarTime(fields.seconds), fields.milliseconds);
  line << ") [" << std::setfill(' ') << std::setw(8) << threadId << ']' << std::setw(8)
       << levelName(level) << ": " << text << '\n';
  return line.str();
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
