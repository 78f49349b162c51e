#include "stream_pool.h"

#include <pthread.h>

#include <functional>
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
constexpr std::size_t kKeptTextSize = std::size_t{16} * 1024;

struct StreamPool {
  std::vector<std::unique_ptr<std::ostringstream>> streams;
};

// A thread's pool is made at its first capture and deleted when the thread ends, by the
// destructor of a pthread key, which is handed the pool itself. No thread_local object here has
// a destructor: with mingw-w64 such a destructor runs after the thread's emulated thread-local
// storage is freed, and would write into freed memory. A capture made while its thread ends,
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

// A string buffer keeps its text in its put area: from pbase to pptr, or to egptr where the text
// went on beyond a seek back, as str() reads it. Naming the members through a derived class
// gives pointers to them that work on any string buffer.
struct PutArea : std::stringbuf {
  static std::string_view of(const std::stringbuf& buffer) {
    using Pointer = char* (std::streambuf::*)() const;
    const Pointer pbase = &PutArea::pbase;
    const Pointer pptr = &PutArea::pptr;
    const Pointer egptr = &PutArea::egptr;
    const char* begin = (buffer.*pbase)();
    const char* end = (buffer.*pptr)();
    const char* highMark = (buffer.*egptr)();
    if (begin == nullptr || end == nullptr) return {};
    if (highMark != nullptr && std::less<>()(end, highMark)) end = highMark;
    return {begin, static_cast<std::size_t>(end - begin)};
  }
};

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
  StreamPool* const pool = threadPool();
  if (pool == nullptr || pool->streams.empty()) return new std::ostringstream;
  std::ostringstream* stream = pool->streams.back().release();
  pool->streams.pop_back();
  return stream;
}

void giveBackStream(std::ostringstream* stream) noexcept {
  std::unique_ptr<std::ostringstream> owned(stream);
  try {
    StreamPool* const pool = threadPool();
    if (pool == nullptr || pool->streams.size() >= kKeptStreams ||
        streamText(*stream).size() > kKeptTextSize)
      return;
    resetToNew(*stream);
    pool->streams.push_back(std::move(owned));
  } catch (...) {
    // Not kept: the stream is deleted.
  }
}

std::string_view streamText(const std::ostringstream& stream) {
  return PutArea::of(*stream.rdbuf());
}

}  // namespace internal
}  // namespace g3
