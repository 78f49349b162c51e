/*
 * Keeps the state that decides whether a fatal event may be delivered from the current thread, and
 * carries out the delivery. Deferral depth, deferred signal and logging-thread mark are per
 * thread; the progress count and the claim on the first event are shared by the process. A
 * delivery queues the fatal message, then a job that waits for the sinks, and blocks until that
 * job reports back or time runs out.
 */
#include "crash_handler.h"

#include <atomic>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "g3log/logworker.hpp"

namespace g3 {
namespace internal {
namespace {
thread_local int t_deferralDepth = 0;
// Zero means none; a second signal deferred on the same thread replaces the first.
thread_local volatile std::sig_atomic_t t_deferredSignal = 0;
thread_local bool t_loggingThread = false;

// As g3log reports a fatal event once its sinks have it.
void reportOnStandardError(const LEVELS& level, std::string_view text, std::string_view reason,
                           bool flushed) {
  const bool exception = level == FATAL_EXCEPTION;
  const std::string report =
      std::string("\n***** FATAL ") + (exception ? "EXCEPTION" : "SIGNAL") +
      " RECEIVED ******* \n" + std::string(text) + "\n\nExiting after fatal event  (" + level.text +
      "). Fatal type:  " + std::string(reason) + "\n" +
      (flushed ? "Log content flushed successfully to sink" : "Log content not flushed in time") +
      "\n\n";
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
}
}  // namespace

FatalSignalDeferral::FatalSignalDeferral() { ++t_deferralDepth; }

FatalSignalDeferral::~FatalSignalDeferral() {
  // With two nested holders the depth goes 2, 1, 0, and only the step to 0 raises the signal.
  if (--t_deferralDepth != 0) return;
  if (const int deferred = t_deferredSignal) {
    // Cleared so that a later deferral on this thread does not raise the same signal again.
    t_deferredSignal = 0;
    std::raise(deferred);  // the locks are free now for its handler
  }
}

bool isFatalSignalDeferred() { return t_deferralDepth != 0; }

void deferFatalSignal(int signal) { t_deferredSignal = signal; }

void markLoggingThread() { t_loggingThread = true; }

bool isLoggingThread() { return t_loggingThread; }

namespace {
std::atomic<unsigned long> g_loggingProgress{0};
static_assert(std::atomic<unsigned long>::is_always_lock_free);
}  // namespace

// Relaxed order is enough: readers only compare counts, and no other data is published through
// this one.
void noteLoggingProgress() { g_loggingProgress.fetch_add(1, std::memory_order_relaxed); }

unsigned long loggingProgress() { return g_loggingProgress.load(std::memory_order_relaxed); }

bool claimFatalHandling() {
  static std::atomic<bool> claimed{false};
  // exchange returns the old value, so exactly one caller sees false and wins, even when threads
  // race.
  return !claimed.exchange(true);
}

const char* fatalSignalName(int signal) {
  switch (signal) {
    case SIGABRT:
      return "SIGABRT";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGSEGV:
      return "SIGSEGV";
    default:
      return "SIGTERM";
  }
}

std::string fatalSignalText(int signal) {
  return std::string("Received fatal signal: ") + fatalSignalName(signal) + "(" +
         std::to_string(signal) + ")";
}

void deliverQueuedBeforeFatal(const LEVELS& level, std::string_view text, std::string_view reason) {
  if (isLoggingThread() || isFatalSignalDeferred()) return;
  // Shared with the queued job, which may still run after the wait below has timed out and this
  // call has returned.
  auto delivered = std::make_shared<std::promise<void>>();
  auto done = delivered->get_future();
  const bool queued = sendToActiveWorker([&](LogWorker& worker) {
    worker._bg->sendMessage(std::chrono::high_resolution_clock::now(), std::this_thread::get_id(),
                            level, text);
    // On the worker thread, after every message before it has gone to the sinks.
    worker._bg->send([&worker, delivered] {
      for (const auto& sink : worker._sinks) sink->waitUntilReceived();
      delivered->set_value();
    });
  });
  if (!queued) return;
  const bool flushed = done.wait_for(kFatalDeliveryBound) == std::future_status::ready;
  reportOnStandardError(level, text, reason, flushed);
}

}  // namespace internal
}  // namespace g3
