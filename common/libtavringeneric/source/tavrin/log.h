// Log levels and stream-style log statements over g3log.
//
// A statement is one expression:
//   TavrinDesk::Log::LogStatement().begin(TavrinDesk::Log::LogLevel::Warning) << L"text" << 42;
// Its text is queued to g3log as one message when the expression ends.
// Failures: only exceptions, of an insertion or of memory; the text inserted before one is queued.
#pragma once

#include <memory>
#include <ostream>
#include <sstream>

#include "g3log/loglevels.hpp"
#include "streampool/stream_pool.h"

namespace TavrinDesk {
namespace Log {

// A plain int: a smaller number is more severe; any value outside 1..4 counts as Debug.
namespace LogLevel {
constexpr int Error = 1;
constexpr int Warning = 2;
constexpr int Info = 3;
constexpr int Debug = 4;
}  // namespace LogLevel

// Under AddressSanitizer every statement gets a stream of its own, deleted when it ends, so that
// a reference kept past its statement is reported as a use after free rather than written into a
// stream that a later statement takes.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kStreamsArePooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kStreamsArePooled = false;
#else
constexpr bool kStreamsArePooled = true;
#endif
#else
constexpr bool kStreamsArePooled = true;
#endif

// The most severe level that g3log still handles as an ordinary message (FATAL is 1000).
extern const LEVELS semiFATAL;

LEVELS toG3Level(int level);
int fromG3Level(const LEVELS& level);

// The text of one statement; its destruction hands the text to g3log. Each statement has a
// proxy of its own. The stream is one that an earlier statement of the thread may have used
// (streampool/stream_pool.h), in the state of a new one.
template <class Stream, class StringStream>
class LogProxy {
 public:
  explicit LogProxy(int level)
      : stream_(streampool::take<StringStream, kStreamsArePooled>()), level_(level) {}
  LogProxy(const LogProxy&) = delete;
  LogProxy& operator=(const LogProxy&) = delete;
  ~LogProxy();

  Stream& stream() { return *stream_; }

 private:
  void flush();

  streampool::Pooled<StringStream, kStreamsArePooled> stream_;
  int level_;
};

using WideLogProxy = LogProxy<std::wostream, std::wostringstream>;

class LogStatement {
 public:
  // Starts a new message at the level; a message begun earlier on this handle is queued first.
  std::wostream& begin(int level);

 private:
  std::unique_ptr<WideLogProxy> proxy_;
};

extern template class LogProxy<std::wostream, std::wostringstream>;

}  // namespace Log
}  // namespace TavrinDesk
