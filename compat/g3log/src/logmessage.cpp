/*
 * Builds log records, stamped either with the current time and calling thread or with values the
 * caller captured earlier.
 */
#include "g3log/logmessage.hpp"

#include <utility>

namespace g3 {
// NOLINTNEXTLINE(performance-unnecessary-value-param): declared as upstream g3log declares it
LogMessage::LogMessage(std::string /*file*/, int /*line*/, std::string /*function*/,
                       const LEVELS& level)
    : _timestamp(std::chrono::high_resolution_clock::now()),
      _call_thread_id(std::this_thread::get_id()),
      _level(level) {}

// MessageReader::next uses this one, so a record read back keeps its original time and thread.
LogMessage::LogMessage(high_resolution_time_point timestamp, std::thread::id thread,
                       const LEVELS& level, std::string message)
    : _timestamp(timestamp), _call_thread_id(thread), _level(level), _message(std::move(message)) {}
}  // namespace g3
