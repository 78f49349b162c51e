// The wide string streams of a thread's log statements, kept for its later statements: building
// a wide string stream costs more than all the rest of a statement.
// Failures: none reported; a stream that cannot be reset is deleted rather than kept.
#pragma once

#include <memory>
#include <sstream>

namespace TavrinDesk {
namespace Log {

// Takes a stream back. It is kept for this thread's next statement, in the state of a new
// stream: empty, its own buffer, the formatting and locale of a new stream, no iword, pword or
// callbacks (those get their erase_event now, as at a stream's destruction). A stream that held
// a long text, one beyond the few a thread keeps, and any given back while the thread ends are
// deleted.
struct GiveBackStream {
  void operator()(std::wostringstream* stream) const noexcept;
};

using PooledStream = std::unique_ptr<std::wostringstream, GiveBackStream>;

// A stream in the state of a new one: one that this thread gave back, or a new one.
PooledStream takeStream();

}  // namespace Log
}  // namespace TavrinDesk
