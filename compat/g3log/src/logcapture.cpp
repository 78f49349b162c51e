#include "g3log/logcapture.hpp"

#include <chrono>
#include <thread>

#include "g3log/logworker.hpp"

LogCapture::LogCapture(const char* file, const int line, const char* function, const LEVELS& level,
                       const char* expression, g3::SignalType fatal_signal, const char* dump)
    : _file(file),
      _line(line),
      _function(function),
      _level(level),
      _expression(expression),
      _fatal_signal(fatal_signal) {
  if (dump != nullptr) _stack_trace = dump;
}

LogCapture::~LogCapture() {
  // The time and the thread are those of the moment the message is complete.
  const auto timestamp = std::chrono::high_resolution_clock::now();
  const std::string text = _stream.str();
  g3::internal::saveMessage(timestamp, std::this_thread::get_id(), _level, text, _stack_trace);
}
