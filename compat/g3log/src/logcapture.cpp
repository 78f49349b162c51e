#include "g3log/logcapture.hpp"

#include <memory>

#include "g3log/logmessage.hpp"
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
  auto message = std::make_unique<g3::LogMessage>(_file, _line, _function, _level);
  message->_expression = _expression;
  message->write() = _stream.str();
  if (!_stack_trace.empty()) message->write() += _stack_trace;
  g3::internal::saveMessage(std::move(message));
}
