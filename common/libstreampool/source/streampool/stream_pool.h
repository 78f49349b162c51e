// String streams kept per thread for the thread's later statements: building a string stream
// costs more than all the rest of a statement.
// Failures: none reported; a stream that cannot be reset is deleted rather than kept.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace streampool {

// One, and more only while statements nest (one made while the text of another is inserted).
constexpr std::size_t kKeptStreams = 4;
// A kept stream keeps its buffer; one whose buffer grew beyond this many characters is deleted.
constexpr std::size_t kKeptCapacity = std::size_t{16} * 1024;

namespace detail {

template <class Stream>
struct Pool {
  // Never handed out: what a kept stream's formatting is reset from.
  const Stream pristine;
  std::vector<std::unique_ptr<Stream>> streams;
};

// A thread's pool is made at its first statement and deleted when the thread ends, by the
// destructor of a pthread key. No thread_local object here has a destructor: with mingw-w64 such
// a destructor runs after the thread's emulated thread-local storage is freed. A statement made
// after the pool is gone gets a stream of its own.
template <class Stream>
inline thread_local Pool<Stream>* t_pool = nullptr;
template <class Stream>
inline thread_local bool t_poolGone = false;

template <class Stream>
void deletePool(void* pool) {
  delete static_cast<Pool<Stream>*>(pool);
  t_pool<Stream> = nullptr;
  t_poolGone<Stream> = true;
}

struct PoolKey {
  explicit PoolKey(void (*destroy)(void*)) : made(pthread_key_create(&key, destroy) == 0) {}
  pthread_key_t key{};
  bool made;
};

// The calling thread's pool, or null when it has none and can have none.
template <class Stream>
Pool<Stream>* threadPool() {
  if (t_pool<Stream> != nullptr || t_poolGone<Stream>) return t_pool<Stream>;
  static const PoolKey poolKey(deletePool<Stream>);  // never deleted: threads end at exit too
  if (!poolKey.made) return nullptr;
  auto pool = std::make_unique<Pool<Stream>>();
  if (pthread_setspecific(poolKey.key, pool.get()) != 0) return nullptr;
  t_pool<Stream> = pool.release();
  return t_pool<Stream>;
}

// Makes the stream as new: empty, its own buffer, no iword, pword or callback (copyfmt drops
// them, the callbacks hearing erase_event), the formatting of a new stream and the global locale
// of the moment. False, with the stream left to be deleted, when its buffer is too large to keep.
template <class Stream>
bool resetToNew(Stream& stream, const Stream& pristine) {
  std::basic_ios<typename Stream::char_type>& ios = stream;
  if (ios.rdbuf() != stream.rdbuf()) ios.rdbuf(stream.rdbuf());  // a buffer swapped in
  auto text = std::move(*stream.rdbuf()).str();                  // the buffer, taken whole
  if (text.capacity() > kKeptCapacity) return false;
  text.clear();
  stream.str(std::move(text));
  stream.clear();
  stream.copyfmt(pristine);
  const std::locale global;
  if (stream.getloc() != global || stream.rdbuf()->getloc() != global) stream.imbue(global);
  return true;
}

// Whether a kept stream is still as it was reset: nothing written and the formatting of a new
// stream. A reference kept past its statement may have changed it; what such a reference may
// have added without a trace (a word, a callback) the next reset drops.
template <class Stream>
bool isAsReset(Stream& stream, const Stream& pristine, const std::locale& global) {
  const std::basic_ios<typename Stream::char_type>& ios = stream;
  return ios.rdbuf() == stream.rdbuf() && stream.rdstate() == std::ios_base::goodbit &&
         stream.flags() == pristine.flags() && stream.width() == 0 &&
         stream.precision() == pristine.precision() && stream.fill() == pristine.fill() &&
         stream.exceptions() == std::ios_base::goodbit && stream.tie() == nullptr &&
         stream.view().empty() && stream.getloc() == global && stream.rdbuf()->getloc() == global;
}

}  // namespace detail

// Gives a stream back: kept for the thread's next statement, reset as new, unless kKept is false,
// the thread keeps enough already, its buffer grew too large, or the thread is ending.
template <class Stream, bool kKept = true>
struct GiveBack {
  void operator()(Stream* stream) const noexcept {
    std::unique_ptr<Stream> owned(stream);
    if constexpr (kKept) {
      try {
        detail::Pool<Stream>* const pool = detail::threadPool<Stream>();
        if (pool == nullptr || pool->streams.size() >= kKeptStreams ||
            !detail::resetToNew(*stream, pool->pristine))
          return;
        pool->streams.push_back(std::move(owned));
      } catch (...) {
        // Not kept: the stream is deleted.
      }
    }
  }
};

template <class Stream, bool kKept = true>
using Pooled = std::unique_ptr<Stream, GiveBack<Stream, kKept>>;

// A stream in the state of a new one: one that this thread gave back, or a new one. A kept stream
// changed since it was given back (through a reference kept past its statement) is reset again.
template <class Stream, bool kKept = true>
Pooled<Stream, kKept> take() {
  detail::Pool<Stream>* const pool = kKept ? detail::threadPool<Stream>() : nullptr;
  if (pool == nullptr || pool->streams.empty()) return Pooled<Stream, kKept>(new Stream);
  Pooled<Stream, kKept> stream(pool->streams.back().release());
  pool->streams.pop_back();
  if (!detail::isAsReset(*stream, pool->pristine, std::locale()) &&
      !detail::resetToNew(*stream, pool->pristine)) {
    const std::unique_ptr<Stream> tooLarge(stream.release());
    return Pooled<Stream, kKept>(new Stream);
  }
  return stream;
}

}  // namespace streampool
