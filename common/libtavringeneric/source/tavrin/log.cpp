#include "tavrin/log.h"

#include <memory>
#include <string>
#include <utility>

#include "g3log/g3log.hpp"
#include "tavrin/g3integration/thread_id.h"
#include "tavrin/log_handoff.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace Log {

// A g3log level holds a std::string; like g3log's own levels, this one is made before main.
// NOLINTNEXTLINE(cert-err58-cpp)
const LEVELS semiFATAL{999, "semiFATAL"};

LEVELS toG3Level(int level) {
  switch (level) {
    case LogLevel::Error:
      return semiFATAL;
    case LogLevel::Warning:
      return WARNING;
    case LogLevel::Info:
      return INFO;
    default:
      return DEBUG;
  }
}

int fromG3Level(const LEVELS& level) {
  if (level.value == semiFATAL.value) return LogLevel::Error;
  if (level.value == WARNING.value) return LogLevel::Warning;
  if (level.value == INFO.value) return LogLevel::Info;
  return LogLevel::Debug;
}

template <class Stream, class StringStream>
LogProxy<Stream, StringStream>::~LogProxy() {
  // A destructor must not throw; a message that cannot be built for lack of memory is lost.
  try {
    flush();
  } catch (...) {
  }
}

template <class Stream, class StringStream>
void LogProxy<Stream, StringStream>::flush() {
  const LEVELS level = toG3Level(level_);
  if (!g3::logLevel(level)) return;
  const std::string text = wideToUtf8(stream_->view());
  g3integration::noteCallingThread();  // before g3log records the thread
  handOffFinishedText(level, text);
}

template class LogProxy<std::wostream, std::wostringstream>;

std::wostream& LogStatement::begin(int level) {
  auto next = std::make_unique<WideLogProxy>(level);
  proxy_ = std::move(next);  // ends the previous statement, if any
  return proxy_->stream();
}

}  // namespace Log
}  // namespace TavrinDesk
