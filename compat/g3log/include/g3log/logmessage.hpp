// One log message: when and on which thread it was made, its level and its text (g3log 2.x
// interface). The stand-in keeps only what its sinks read; the file, line and function of the
// call are not kept.
#pragma once

#include <string>
#include <thread>

#include "g3log/loglevels.hpp"
#include "g3log/moveoncopy.hpp"
#include "g3log/time.hpp"

namespace g3 {
struct LogMessage {
  // Made now, on this thread.
  LogMessage(std::string file, int line, std::string function, const LEVELS& level);
  // The stand-in's own: a message as a sink's thread rebuilds it from its record.
  LogMessage(high_resolution_time_point timestamp, std::thread::id thread, const LEVELS& level,
             std::string message);

  std::string message() const { return _message; }
  std::string& write() const { return _message; }

  g3::high_resolution_time_point _timestamp;
  std::thread::id _call_thread_id;
  LEVELS _level;
  mutable std::string _message;
};

using LogMessageMover = MoveOnCopy<LogMessage>;
}  // namespace g3
