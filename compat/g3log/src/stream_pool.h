// The string streams of a thread's captures, kept for its later captures: building a string
// stream costs more than all the rest of a capture.
// Failures: none reported; a stream that cannot be reset is deleted rather than kept.
#pragma once

#include <sstream>
#include <string_view>

namespace g3 {
namespace internal {

// A stream in the state of a new one, owned by the caller until it is given back.
std::ostringstream* takeStream();

// Takes the stream back. It is kept for this thread's next capture, empty, with its own buffer
// and the formatting and locale of a new stream (see stream_pool.cpp for what is not undone). A
// stream that held a long text, one beyond the few a thread keeps, and any given back while the
// thread ends are deleted.
void giveBackStream(std::ostringstream* stream) noexcept;

// The text a capture's stream holds, as str() gives it, read in place rather than copied. Valid
// until the stream is next written or given back.
std::string_view streamText(const std::ostringstream& stream);

}  // namespace internal
}  // namespace g3
