// The text of one line of the log file.
// Failures: none but memory's; a moment the C runtime cannot break down shows as 1900-01-00.
#pragma once

#include <string>

#include "g3log/logmessage.hpp"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// "- <UTC date-time>.<ms> UTC (<local date-time>.<ms>) [<thread id>]<level name>: <text>\n",
// the thread id and the level name right-aligned in eight columns. The thread id is
// threadIdText of the message's thread (thread_id.h).
std::string formatLogLine(const g3::LogMessage& message);

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
