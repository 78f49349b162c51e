// Gathers the text of one message; its destruction hands the message to the active worker
// (g3log 2.x interface).
#pragma once

#include <csignal>
#include <memory>
#include <sstream>
#include <string_view>

#include "g3log/loglevels.hpp"
#include "streampool/stream_pool.h"

namespace g3 {
using SignalType = int;

namespace internal {
// The stand-in's own: queues text that is already complete as one message, made now on this
// thread, as a capture's destruction queues its stream's text.
void saveFinishedText(const LEVELS& level, std::string_view text);
}  // namespace internal
}  // namespace g3

// The stand-in records neither the call site nor the expression, and treats no level as fatal.
struct LogCapture {
  LogCapture(const char* file, const int line, const char* function, const LEVELS& level,
             const char* expression = "", g3::SignalType fatal_signal = SIGABRT,
             const char* dump = nullptr);
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() noexcept(false);

  // In the state of a new stream.
  std::ostringstream& stream() { return *_stream; }

  // Building a string stream costs more than all the rest of a capture, so the stand-in reuses
  // the streams of the calling thread's earlier captures.
  streampool::Pooled<std::ostringstream> _stream;
  const LEVELS& _level;
};
