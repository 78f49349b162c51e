// The stand-in's handling of fatal signals and, on Windows, of fatal exceptions, as g3log's
// initializeLogging installs it: every message queued before the fatal event reaches the sinks,
// then the process ends as the event would have ended it.
// Failures: reports nothing; a delivery that outlasts kFatalDeliveryBound is given up.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

#include "g3log/loglevels.hpp"

namespace g3 {
namespace internal {

// A sink that cannot take in what was queued within this time is given up, so that a crash
// always ends the process.
constexpr std::chrono::seconds kFatalDeliveryBound{10};

// The signals handled, as g3log handles them.
constexpr int kFatalSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM};
constexpr std::size_t kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// Per system (crash_handler_*.cpp).
// Installs the handlers, once per process; later calls do nothing.
void installCrashHandling();
// On the logging's own threads: a fatal signal sent to the process is handled on one of the
// program's threads, never on one that the delivery waits for.
void blockAsynchronousFatalSignals();

// Portable, for the handlers (crash_handler.cpp, logworker.cpp, active.cpp).
// True for the first fatal event of the process only: that one delivers, a later one on another
// thread waits until the process ends.
bool claimFatalHandling();
// The text of the fatal message for a signal, e.g. "Received fatal signal: SIGSEGV(11)".
std::string fatalSignalText(int signal);
// Queues a message at level with text to the active worker, then waits, at most
// kFatalDeliveryBound, until every sink has handled it and everything queued before it. Does
// nothing on the logging's own threads, which the delivery needs, or while this thread is in the
// middle of queuing a message (it holds the queue's locks then).
void deliverQueuedBeforeFatal(const LEVELS& level, std::string_view text);
// True on the worker's and the sinks' threads.
bool isLoggingThread();
// True while this thread is queuing a message. A signal sent by another process meanwhile is
// handed to deferFatalSignal; it is raised again on this thread as soon as the message is queued.
bool isQueuingOnThisThread();
void deferFatalSignal(int signal);

}  // namespace internal
}  // namespace g3
