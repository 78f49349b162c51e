// The wide string streams of a thread's log statements, kept for its later statements: building
// a wide string stream costs more than all the rest of a statement.
// Failures: none reported; a stream that cannot be reset is deleted rather than kept.
#pragma once

#include <memory>
#include <sstream>
#include <string_view>

namespace TavrinDesk {
namespace Log {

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

// Takes a stream back. It is kept for this thread's next statement: emptied, with its own
// buffer, the formatting and locale of a new stream, and, when any iword or pword was set, no
// iword, pword or callbacks (those get their erase_event now, as at a stream's destruction). A
// callback registered while no iword or pword is set stays. A stream that held a long text, one
// beyond the few a thread keeps, and any given back while the thread ends are deleted.
struct GiveBackStream {
  void operator()(std::wostringstream* stream) const noexcept;
};

using PooledStream = std::unique_ptr<std::wostringstream, GiveBackStream>;

// A stream in the state of a new one: one that this thread gave back, or a new one. A kept
// stream that was written or reformatted since it was given back (through a reference kept
// past its statement) is reset again first, so no statement sees another's text.
PooledStream takeStream();

// The text a statement's stream holds, as str() gives it, read in place rather than copied. Valid
// until the stream is next written or given back.
std::wstring_view streamText(const std::wostringstream& stream);

}  // namespace Log
}  // namespace TavrinDesk
