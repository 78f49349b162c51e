#include "tavrin/log_stream_pool.h"

#include <pthread.h>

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

struct StreamPool {
  // Never handed out: what a kept stream's formatting is reset from.
  const std::wostringstream pristine;
  std::vector<std::unique_ptr<std::wostringstream>> streams;
};

// A thread's pool is made at its first statement and deleted when the thread ends, by the
// destructor of a pthread key, which is handed the pool itself. No thread_local object here has
// a destructor: with mingw-w64 such a destructor runs after the thread's emulated thread-local
// storage is freed, and would write into freed memory. A statement made while its thread ends,
// after the pool is gone, gets a stream of its own.
thread_local StreamPool* t_pool = nullptr;
thread_local bool t_poolGone = false;

void deletePool(void* pool) {
  delete static_cast<StreamPool*>(pool);
  t_pool = nullptr;
  t_poolGone = true;
}

struct PoolKey {
  pthread_key_t key{};
  bool made = pthread_key_create(&key, deletePool) == 0;
};

// The calling thread's pool, or null when it has none and can have none.
StreamPool* threadPool() {
  if (t_pool != nullptr || t_poolGone) return t_pool;
  static const PoolKey poolKey;  // never deleted: threads may end while the process ends
  if (!poolKey.made) return nullptr;
  auto pool = std::make_unique<StreamPool>();
  if (pthread_setspecific(poolKey.key, pool.get()) != 0) return nullptr;
  t_pool = pool.release();
  return t_pool;
}

// Everything a statement may have done to its stream, undone.
void resetToNew(std::wostringstream& stream, const std::wostringstream& pristine) {
  std::wios& ios = stream;
  if (ios.rdbuf() != stream.rdbuf()) ios.rdbuf(stream.rdbuf());  // a buffer swapped in
  stream.clear();
  // Flags, width, precision, fill, tie, exceptions, and the iword/pword and callbacks, which
  // only copyfmt drops.
  stream.copyfmt(pristine);
  stream.str(std::wstring());  // keeps the buffer's capacity
}

// Whether a kept stream is still as it was given back: nothing written, the formatting of a new
// stream, and the global locale, which may have changed since. (A callback, iword or pword set
// through a reference kept past its statement goes unseen here; AddressSanitizer builds report
// any use of such a reference.)
bool isAsGivenBack(std::wostringstream& stream, const std::wostringstream& pristine,
                   const std::locale& global) {
  const std::wios& ios = stream;
  return ios.rdbuf() == stream.rdbuf() && stream.rdstate() == std::ios_base::goodbit &&
         stream.flags() == pristine.flags() && stream.width() == 0 &&
         stream.precision() == pristine.precision() && stream.fill() == L' ' &&
         stream.exceptions() == std::ios_base::goodbit && stream.tie() == nullptr &&
         stream.getloc() == global && stream.rdbuf()->getloc() == global && stream.str().empty();
}

}  // namespace

void GiveBackStream::operator()(std::wostringstream* stream) const noexcept {
  std::unique_ptr<std::wostringstream> owned(stream);
  if (!kStreamsArePooled) return;
  try {
    StreamPool* const pool = threadPool();
    const std::streamoff size =
        stream->rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
    if (pool == nullptr || pool->streams.size() >= kKeptStreams || size < 0 || size > kKeptTextSize)
      return;
    resetToNew(*stream, pool->pristine);
    pool->streams.push_back(std::move(owned));
  } catch (...) {
    // Not kept: the stream is deleted.
  }
}

PooledStream takeStream() {
  StreamPool* const pool = kStreamsArePooled ? threadPool() : nullptr;
  if (pool == nullptr || pool->streams.empty()) return PooledStream(new std::wostringstream);
  PooledStream stream(pool->streams.back().release());
  pool->streams.pop_back();
  // A new stream takes the global locale of the moment.
  const std::locale global;
  if (!isAsGivenBack(*stream, pool->pristine, global)) resetToNew(*stream, pool->pristine);
  if (stream->getloc() != global) stream->imbue(global);
  if (stream->rdbuf()->getloc() != global) stream->rdbuf()->pubimbue(global);
  return stream;
}

}  // namespace Log
}  // namespace TavrinDesk
