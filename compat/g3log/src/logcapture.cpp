#include "g3log/logcapture.hpp"

#include <chrono>
#include <locale>
#include <string_view>
#include <thread>
#include <vector>

#include "g3log/logworker.hpp"

namespace g3 {
namespace internal {
namespace {

// A few per thread: one, and more only while captures nest (a capture made while the text of
// another is being inserted).
constexpr std::size_t kKeptStreams = 4;
// A stream keeps its buffer; one that held a long message is not kept.
constexpr std::streamoff kKeptTextSize = 16 * 1024;

thread_local bool t_poolGone = false;

struct StreamPool {
  std::vector<std::unique_ptr<std::ostringstream>> streams;
  ~StreamPool() { t_poolGone = true; }  // a capture made later, at thread exit, gets its own
};
thread_local StreamPool t_pool;

// Everything a capture's user may have changed, back to what a new stream has.
void resetToNew(std::ostringstream& stream) {
  stream.str(std::string());  // keeps the buffer's capacity
  stream.clear();
  stream.exceptions(std::ios_base::goodbit);
  stream.flags(std::ios_base::skipws | std::ios_base::dec);
  stream.width(0);
  stream.precision(6);
  stream.tie(nullptr);
  const std::locale global;
  if (stream.getloc() != global) stream.imbue(global);
  stream.fill(stream.widen(' '));
}

std::ostringstream* takeStream() {
  if (!t_poolGone && !t_pool.streams.empty()) {
    std::ostringstream* stream = t_pool.streams.back().release();
    t_pool.streams.pop_back();
    return stream;
  }
  return new std::ostringstream;
}

}  // namespace

void CaptureStreamReturn::operator()(std::ostringstream* stream) const noexcept {
  std::unique_ptr<std::ostringstream> owned(stream);
  try {
    const std::streamoff size = stream->tellp();
    if (t_poolGone || t_pool.streams.size() >= kKeptStreams || size < 0 || size > kKeptTextSize)
      return;
    resetToNew(*stream);
    t_pool.streams.push_back(std::move(owned));
  } catch (...) {
    // Not kept: the stream is deleted.
  }
}

}  // namespace internal
}  // namespace g3

LogCapture::LogCapture(const char* file, const int line, const char* function, const LEVELS& level,
                       const char* expression, g3::SignalType fatal_signal, const char* dump)
    : _stream(g3::internal::takeStream()),
      _file(file),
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
  const std::string text = _stream->str();
  g3::internal::saveMessage(timestamp, std::this_thread::get_id(), _level, text, _stack_trace);
}
