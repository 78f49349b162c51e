#include "tavrin/log_stream_pool.h"

#include <pthread.h>

#include <functional>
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
constexpr std::size_t kKeptTextSize = std::size_t{16} * 1024;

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

// A string buffer keeps its text in its put area: from pbase to pptr, or to egptr where the text
// went on beyond a seek back, as str() reads it. Naming the members through a derived class
// gives pointers to them that work on any string buffer.
struct PutArea : std::wstringbuf {
  static std::wstring_view of(const std::wstringbuf& buffer) {
    using Pointer = wchar_t* (std::wstreambuf::*)() const;
    const Pointer pbase = &PutArea::pbase;
    const Pointer pptr = &PutArea::pptr;
    const Pointer egptr = &PutArea::egptr;
    const wchar_t* begin = (buffer.*pbase)();
    const wchar_t* end = (buffer.*pptr)();
    const wchar_t* highMark = (buffer.*egptr)();
    if (begin == nullptr || end == nullptr) return {};
    if (highMark != nullptr && std::less<>()(end, highMark)) end = highMark;
    return {begin, static_cast<std::size_t>(end - begin)};
  }
};

// The iword/pword slots that libstdc++, which both builds use, keeps within a stream; using one
// beyond them moves them all to the heap.
constexpr int kInlineWords = 8;

// Whether a statement may have set an iword or pword, and with it, as a rule, a callback that
// manages what they hold: one of the inline slots set, or the slots moved out of the stream.
// Where a library keeps no slots within the stream, always true.
bool mayHoldWords(std::wostringstream& stream) {
  const auto* slot = reinterpret_cast<const char*>(&stream.iword(0));
  const auto* self = reinterpret_cast<const char*>(&stream);
  const std::less<const char*> before;
  if (before(slot, self) || !before(slot, self + sizeof stream)) return true;
  for (int i = 0; i < kInlineWords; ++i)
    if (stream.iword(i) != 0 || stream.pword(i) != nullptr) return true;
  return false;
}

// Everything a statement may have done to its stream, undone, but for the locale, which the
// taking statement sets.
void resetToNew(std::wostringstream& stream, const std::wostringstream& pristine) {
  std::wios& ios = stream;
  if (ios.rdbuf() != stream.rdbuf()) ios.rdbuf(stream.rdbuf());  // a buffer swapped in
  stream.clear();
  if (mayHoldWords(stream)) {
    // Only copyfmt drops the iword/pword and the callbacks (which hear erase_event). It costs
    // as much as the rest of a statement, as it looks up the locale's facets again.
    stream.copyfmt(pristine);
  } else {
    stream.flags(pristine.flags());
    stream.width(0);
    stream.precision(pristine.precision());
    stream.fill(L' ');
    stream.tie(nullptr);
    stream.exceptions(std::ios_base::goodbit);
  }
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
         streamText(stream).empty() && stream.getloc() == global &&
         stream.rdbuf()->getloc() == global;
}

}  // namespace

void GiveBackStream::operator()(std::wostringstream* stream) const noexcept {
  std::unique_ptr<std::wostringstream> owned(stream);
  if (!kStreamsArePooled) return;
  try {
    StreamPool* const pool = threadPool();
    if (pool == nullptr || pool->streams.size() >= kKeptStreams ||
        streamText(*stream).size() > kKeptTextSize)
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
  if (!isAsGivenBack(*stream, pool->pristine, global)) {
    resetToNew(*stream, pool->pristine);
    if (stream->getloc() != global) stream->imbue(global);
    if (stream->rdbuf()->getloc() != global) stream->rdbuf()->pubimbue(global);
  }
  return stream;
}

std::wstring_view streamText(const std::wostringstream& stream) {
  return PutArea::of(*stream.rdbuf());
}

}  // namespace Log
}  // namespace TavrinDesk
