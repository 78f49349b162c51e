// Process-wide logging entry points (g3log 2.x interface).
#pragma once

#include "g3log/logcapture.hpp"
#include "g3log/loglevels.hpp"
#include "g3log/logmessage.hpp"

namespace g3 {
class LogWorker;

// Makes the worker the process's active logger. The first call also installs the handling of
// fatal signals (SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM) and, on Windows, of unhandled
// exceptions: every message queued before one reaches the sinks (with a message of the fatal
// level FATAL_SIGNAL or FATAL_EXCEPTION last), then the process ends as it would have without it.
void initializeLogging(LogWorker* logger);

namespace internal {
bool isLoggingInitialized();
}  // namespace internal
}  // namespace g3
