// The text of one line of the log file.
#pragma once

#include <string>

#include "g3log/logmessage.hpp"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// "- <UTC date-time>.<ms> UTC (<local date-time>.<ms>) [<thread id>]<level name>: <text>\n",
// the thread id and the level name right-aligned in eight columns. The thread id is the
// message's std::thread::id as the standard library prints it.
std::string formatLogLine(const g3::LogMessage& message);

// The same line with the given text in place of the message's thread id.
std::string formatLogLine(const g3::LogMessage& message, const std::string& threadId);

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
