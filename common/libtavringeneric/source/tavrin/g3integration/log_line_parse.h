// Reading one line of the log file back: the layout that formatLogLine writes.
//   - 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [    5120] Warning: text
// Both time stamps, the thread id right-aligned in eight columns or more, the level name
// right-aligned in eight, ": " and the text.
// Failures: none but memory's; a line of another layout gives nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace TavrinDesk {
namespace Log {
namespace g3integration {

struct LogLine {
  std::string utcTime;    // "2024-03-05 14:07:09.045"
  std::string localTime;  // "2024-03-05 15:07:09.045"
  std::string thread;     // the id, without its padding
  std::string level;      // "Error", "Warning", "Info" or "Debug"
  std::string text;
};

// The parts of line (without its line feed), or nothing when it is not a whole log line.
std::optional<LogLine> parseLogLine(std::string_view line);

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
