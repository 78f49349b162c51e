// The stand-in's handling of fatal signals and, on Windows, of fatal exceptions, as g3log's
// initializeLogging installs it: every message queued before the fatal event reaches the sinks,
// the event is reported on standard error, then the process ends as the event would have ended it.
// Failures: reports nothing; a delivery that outlasts kFatalDeliveryBound, or in which the
// logging's threads handle nothing for kFatalDeliveryStall, is given up.
#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "g3log/loglevels.hpp"

namespace g3 {
class LogWorker;

namespace internal {

// A sink that cannot take in what was queued within this time is given up, so that a crash
// always ends the process.
constexpr std::chrono::seconds kFatalDeliveryBound{10};
// A delivery in which the logging's threads handle nothing for this long is stuck (on POSIX, for
// one, behind the allocator's lock that the crashing thread holds) and is given up at once, so
// that such a crash still ends the process in a few seconds.
constexpr std::chrono::seconds kFatalDeliveryStall{2};

// The signals handled, as g3log handles them.
constexpr int kFatalSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGTERM};
constexpr std::size_t kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// Per system (crash_handler_*.cpp).
// Installs the handlers, once per process; later calls do nothing. On POSIX it also starts the
// thread that delivers a signal sent from outside (kill, SIGTERM), which may land anywhere.
void installCrashHandling();
// Starts one of the logging's own threads. A fatal signal sent to the process (SIGTERM) is blocked
// on it from its first instruction, so that such a signal is handled on one of the program's
// threads, never on one that the delivery waits for.
std::thread startLoggingThread(std::function<void()> run);

// Portable (crash_handler.cpp).
// Held by a program thread for as long as it holds a lock that the delivery takes (the active
// worker's, the queue's): a signal sent by another process meanwhile is deferred, and raised again
// on this thread once the outermost holder lets go. Nests.
class FatalSignalDeferral {
 public:
  FatalSignalDeferral();
  FatalSignalDeferral(const FatalSignalDeferral&) = delete;
  FatalSignalDeferral& operator=(const FatalSignalDeferral&) = delete;
  ~FatalSignalDeferral();
};
// True while this thread holds a FatalSignalDeferral.
bool isFatalSignalDeferred();
// Keeps the signal to raise once the outermost FatalSignalDeferral ends.
void deferFatalSignal(int signal);

// First thing on the worker's and the sinks' threads.
void markLoggingThread();
bool isLoggingThread();
// Counts what the logging's threads have handled, which shows a delivery's progress. Lock-free,
// so that a signal handler may read it.
void noteLoggingProgress();
unsigned long loggingProgress();

// True for the first fatal event of the process only: that one delivers, a later one on another
// thread waits until the process ends.
bool claimFatalHandling();
// A signal's name, e.g. "SIGSEGV", and its fatal message, e.g. "Received fatal signal:
// SIGSEGV(11)".
const char* fatalSignalName(int signal);
std::string fatalSignalText(int signal);
// Queues a message at level with text to the active worker, then waits, at most
// kFatalDeliveryBound, until every sink has handled it and everything queued before it, and
// reports the event on standard error as g3log does. Does nothing on the logging's own threads,
// which the delivery needs, while this thread holds a lock that the delivery takes, or when no
// worker is active. reason names the event, e.g. "SIGSEGV".
void deliverQueuedBeforeFatal(const LEVELS& level, std::string_view text, std::string_view reason);

// logworker.cpp: calls send with the active worker while no capture, start or shut-down can change
// it; false, calling nothing, when no worker is active.
bool sendToActiveWorker(const std::function<void(LogWorker&)>& send);

}  // namespace internal
}  // namespace g3
