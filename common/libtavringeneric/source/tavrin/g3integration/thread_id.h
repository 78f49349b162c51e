// The thread id that a log line shows: on Windows the system's thread id, which a thread notes
// under its std::thread::id (all g3log records of it) before it hands its first message to g3log
// (docs/internals.md says why); winpthreads never gives one std::thread::id to two threads of a
// process, so a line of a thread that has ended still shows that thread's id.
// Failures: none but memory's.
#pragma once

#include <string>
#include <thread>

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// Called on the thread that makes a statement, before the statement reaches g3log. After the
// first call on a thread it costs a test of a thread-local flag.
void noteCallingThread();

// The id shown for a message's thread: on Windows the system thread id noted for it; on POSIX,
// or for a thread that noted nothing, standardThreadIdText(thread).
std::string threadIdText(std::thread::id thread);

// The id as the standard library prints it, in plain digits whatever the global locale.
std::string standardThreadIdText(std::thread::id thread);

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
