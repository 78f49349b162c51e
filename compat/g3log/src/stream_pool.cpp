#include "stream_pool.h"

#include <locale>
#include <memory>
#include <string>
#include <vector>

namespace g3 {
namespace internal {
namespace {

// One, and more only while captures nest (a capture made while the text of another is being
// inserted).
constexpr std::size_t kKeptStreams = 4;
// A stream keeps its buffer; one that held a long message is not kept.
constexpr std::streamoff kKeptTextSize = std::streamoff{16} * 1024;

thread_local bool t_poolGone = false;

struct StreamPool {
  std::vector<std::unique_ptr<std::ostringstream>> streams;
  ~StreamPool() { t_poolGone = true; }  // a capture made later, at thread exit, gets its own
};
thread_local StreamPool t_pool;

// What a capture's stream may have been given, back to what a new stream has. Its only writer is
// the logging library's flush, which writes bytes and nothing else; so iword, pword and callbacks
// are left alone (only copyfmt drops them, at about the cost of a new stream).
void resetToNew(std::ostringstream& stream) {
  std::ios& ios = stream;
  if (ios.rdbuf() != stream.rdbuf()) ios.rdbuf(stream.rdbuf());  // a buffer swapped in
  stream.str(std::string());                                     // keeps the buffer's capacity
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

}  // namespace

std::ostringstream* takeStream() {
  if (!t_poolGone && !t_pool.streams.empty()) {
    std::ostringstream* stream = t_pool.streams.back().release();
    t_pool.streams.pop_back();
    return stream;
  }
  return new std::ostringstream;
}

void giveBackStream(std::ostringstream* stream) noexcept {
  std::unique_ptr<std::ostringstream> owned(stream);
  try {
    const std::streamoff size =
        stream->rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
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
