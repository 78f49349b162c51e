// For tests that read log files: the layout of one line, known here only.
//   - 2024-03-05 14:07:09.045 UTC (2024-03-05 15:07:09.045) [    5120] Warning: text
// Both time stamps, the thread id right-aligned in eight columns or more, the level name
// right-aligned in eight, ": " and the text.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace TavrinDesk {
namespace testing {

struct LogLine {
  std::string thread;  // the id, without its padding
  std::string level;   // "Error", "Warning", "Info" or "Debug"
  std::string text;
};

// The parts of line (without its line feed), or nothing when it is not a whole log line.
inline std::optional<LogLine> parseLogLine(std::string_view line) {
  // '9' stands for any digit.
  static constexpr std::string_view kTimes =
      "- 9999-99-99 99:99:99.999 UTC (9999-99-99 99:99:99.999) [";
  if (line.size() < kTimes.size()) return std::nullopt;
  for (std::size_t i = 0; i < kTimes.size(); ++i) {
    const bool ok = kTimes[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                     : line[i] == kTimes[i];
    if (!ok) return std::nullopt;
  }
  line.remove_prefix(kTimes.size());

  const auto close = line.find(']');
  if (close == std::string_view::npos || close < 8) return std::nullopt;
  const auto digits = line.find_first_not_of(' ');
  if (digits >= close) return std::nullopt;
  for (std::size_t i = digits; i < close; ++i) {
    if (std::isdigit(static_cast<unsigned char>(line[i])) == 0) return std::nullopt;
  }
  LogLine parts;
  parts.thread = std::string(line.substr(digits, close - digits));
  line.remove_prefix(close + 1);

  for (const std::string_view level : {"   Error", " Warning", "    Info", "   Debug"}) {
    if (line.substr(0, 8) == level && line.substr(8, 2) == ": ") {
      parts.level = std::string(level.substr(level.find_first_not_of(' ')));
      parts.text = std::string(line.substr(10));
      return parts;
    }
  }
  return std::nullopt;
}

}  // namespace testing
}  // namespace TavrinDesk
