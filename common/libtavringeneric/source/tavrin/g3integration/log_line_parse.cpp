/*
 * Checks a line against the fixed layout from left to right, cutting each matched part off the
 * front of the view, so later offsets count from what remains. The first mismatch gives up the
 * whole line.
 */
#include "tavrin/g3integration/log_line_parse.h"

#include <cctype>

namespace TavrinDesk {
namespace Log {
namespace g3integration {

std::optional<LogLine> parseLogLine(std::string_view line) {
  // '9' stands for any digit.
  static constexpr std::string_view kTimes =
      "- 9999-99-99 99:99:99.999 UTC (9999-99-99 99:99:99.999) [";
  // "- " takes 2 characters, the UTC time 23 and " UTC (" 6, so the local time starts at 2 + 23 +
  // 6 = 31.
  static constexpr std::size_t kUtcAt = 2;
  static constexpr std::size_t kLocalAt = 31;
  static constexpr std::size_t kTimeLength = 23;
  if (line.size() < kTimes.size()) return std::nullopt;
  for (std::size_t i = 0; i < kTimes.size(); ++i) {
    // The cast matters: isdigit is undefined for negative char values, which UTF-8 bytes can be.
    const bool ok = kTimes[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                     : line[i] == kTimes[i];
    if (!ok) return std::nullopt;
  }
  LogLine parts;
  parts.utcTime = std::string(line.substr(kUtcAt, kTimeLength));
  parts.localTime = std::string(line.substr(kLocalAt, kTimeLength));
  line.remove_prefix(kTimes.size());

  const auto close = line.find(']');
  if (close == std::string_view::npos || close < 8) return std::nullopt;
  const auto digits = line.find_first_not_of(' ');
  // A field of spaces only makes the search stop at the bracket itself, so digits equals close.
  if (digits >= close) return std::nullopt;
  for (std::size_t i = digits; i < close; ++i) {
    if (std::isdigit(static_cast<unsigned char>(line[i])) == 0) return std::nullopt;
  }
  parts.thread = std::string(line.substr(digits, close - digits));
  line.remove_prefix(close + 1);

  for (const std::string_view level : {"   Error", " Warning", "    Info", "   Debug"}) {
    // The level comparison comes first: it proves eight characters are there, without which
    // substr(8, 2) could throw.
    if (line.substr(0, 8) == level && line.substr(8, 2) == ": ") {
      parts.level = std::string(level.substr(level.find_first_not_of(' ')));
      parts.text = std::string(line.substr(10));
      return parts;
    }
  }
  return std::nullopt;
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
