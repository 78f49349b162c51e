#include "tavrin/log_stream_pool.h"

#include <locale>
#include <string>
#include <vector>

namespace TavrinDesk {
namespace Log {
namespace {

// One, and more only while statements nest (one made while the text of another is being
// inserted).
constexpr std::size_t kKeptStreams = 4;
// A stream keeps its buffer; one that held a long text is not kept.
constexpr std::streamoff kKeptTextSize = std::streamoff{16} * 1024;

thread_local bool t_poolGone = false;

struct StreamPool {
  // Never handed out: what a kept stream's formatting is reset from.
  const std::wostringstream pristine;
  std::vector<std::unique_ptr<std::wostringstream>> streams;
  ~StreamPool() { t_poolGone = true; }  // a statement made later, at thread exit, gets its own
};
// NOLINTNEXTLINE(cert-err58-cpp): made at a thread's first statement, which a failure reaches
thread_local StreamPool t_pool;

// Everything a statement may have done to its stream, undone.
void resetToNew(std::wostringstream& stream) {
  std::wios& ios = stream;
  if (ios.rdbuf() != stream.rdbuf()) ios.rdbuf(stream.rdbuf());  // a buffer swapped in
  stream.clear();
  // Flags, width, precision, fill, tie, exceptions, and the iword/pword and callbacks, which
  // only copyfmt drops.
  stream.copyfmt(t_pool.pristine);
  stream.str(std::wstring());  // keeps the buffer's capacity
  // A new stream takes the global locale of the moment, which may have changed since.
  const std::locale global;
  if (stream.getloc() != global) stream.imbue(global);
  if (stream.rdbuf()->getloc() != global) stream.rdbuf()->pubimbue(global);
}

}  // namespace

void GiveBackStream::operator()(std::wostringstream* stream) const noexcept {
  std::unique_ptr<std::wostringstream> owned(stream);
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

PooledStream takeStream() {
  if (!t_poolGone && !t_pool.streams.empty()) {
    PooledStream stream(t_pool.streams.back().release());
    t_pool.streams.pop_back();
    return stream;
  }
  return PooledStream(new std::wostringstream);
}

}  // namespace Log
}  // namespace TavrinDesk
