// Log levels and stream-style log statements over g3log.
//
// A statement is one expression:
//   TavrinDesk::Log::LogStatement().begin(TavrinDesk::Log::LogLevel::Warning) << L"text" << 42;
// Its text is queued to g3log as one message when the expression ends.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>

#include "g3log/loglevels.hpp"

namespace TavrinDesk {
namespace Log {

// A plain int: a smaller number is more severe; any value outside 1..4 counts as Debug.
namespace LogLevel {
constexpr int Error = 1;
constexpr int Warning = 2;
constexpr int Info = 3;
constexpr int Debug = 4;
}  // namespace LogLevel

// The most severe level that g3log still handles as an ordinary message (FATAL is 1000).
extern const LEVELS semiFATAL;

LEVELS toG3Level(int level);
int fromG3Level(const LEVELS& level);

// Collects the text of one statement and hands it to g3log: when the statement ends, or at the
// latest when the proxy is destroyed.
template <class Stream, class StringStream>
class LogProxy {
 public:
  explicit LogProxy(int level) : level_(level) {}
  LogProxy(const LogProxy&) = delete;
  LogProxy& operator=(const LogProxy&) = delete;
  ~LogProxy();

  Stream& stream() { return stream_; }
  // Hands the text to g3log, once per statement.
  void flush();
  // Makes the proxy hold a new statement at the level: empty text, and a stream in the state of
  // a new one (formatting, error state, exceptions, tie, the global locale).
  void restart(int level);

 private:
  StringStream stream_;
  int level_;
  bool flushed_ = false;
};

using WideLogProxy = LogProxy<std::wostream, std::wostringstream>;

class LogStatement {
 public:
  // Starts a new message at the level; a message begun earlier on this handle is queued first.
  std::wostream& begin(int level);

 private:
  // Flushes the statement. Building a wide string stream costs more than all the rest of a
  // statement, so the thread keeps the proxy for its next statement.
  struct EndStatement {
    void operator()(WideLogProxy* proxy) const noexcept;
  };

  std::unique_ptr<WideLogProxy, EndStatement> proxy_;
};

extern template class LogProxy<std::wostream, std::wostringstream>;

}  // namespace Log
}  // namespace TavrinDesk
