// One log message: where and when it was made, its level and its text (g3log 2.x interface).
#pragma once

#include <string>
#include <thread>

#include "g3log/loglevels.hpp"
#include "g3log/moveoncopy.hpp"
#include "g3log/time.hpp"

namespace g3 {
struct LogMessage {
  LogMessage(std::string file, int line, std::string function, const LEVELS& level);

  std::string file() const { return _file; }
  std::string line() const { return std::to_string(_line); }
  std::string function() const { return _function; }
  std::string level() const { return _level.text; }
  std::string expression() const { return _expression; }
  std::string message() const { return _message; }
  std::string& write() const { return _message; }
  bool wasFatal() const { return internal::wasFatal(_level); }

  g3::high_resolution_time_point _timestamp;
  std::thread::id _call_thread_id;
  std::string _file;
  int _line;
  std::string _function;
  LEVELS _level;
  std::string _expression;
  mutable std::string _message;
};

using LogMessageMover = MoveOnCopy<LogMessage>;
}  // namespace g3
