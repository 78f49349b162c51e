// Gathers the text of one message; its destruction hands the message to the active worker
// (g3log 2.x interface).
#pragma once

#include <csignal>
#include <sstream>
#include <string>

#include "g3log/loglevels.hpp"

namespace g3 {
using SignalType = int;
}

struct LogCapture {
  LogCapture(const char* file, const int line, const char* function, const LEVELS& level,
             const char* expression = "", g3::SignalType fatal_signal = SIGABRT,
             const char* dump = nullptr);
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture();

  std::ostringstream& stream() { return _stream; }

  std::ostringstream _stream;
  std::string _stack_trace;
  const char* _file;
  const int _line;
  const char* _function;
  const LEVELS _level;
  const char* _expression;
  const g3::SignalType _fatal_signal;
};
