// The text of one line of the log file.
#pragma once

#include <string>
#include <string_view>

#include "g3log/logmessage.hpp"
#include "g3log/time.hpp"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// "- <UTC date-time>.<ms> UTC (<local date-time>.<ms>) [<thread id>]<level name>: <text>\n",
// the thread id and the level name right-aligned in eight columns. The thread id is
// threadIdText of the message's thread (thread_id.h).
std::string formatLogLine(const g3::LogMessage& message);

// The same line with the given text in place of the message's thread id.
std::string formatLogLine(const g3::LogMessage& message, const std::string& threadId);

// The same line from its pieces, for messages that do not come from g3log: the moment on the
// system clock, the thread id text, the LogLevel number (which names the level) and the text.
std::string formatLogLine(g3::system_time_point moment, std::string_view threadId, int level,
                          std::string_view text);

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
