#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "crash_handler.h"
#include "g3log/g3log.hpp"
#include "g3log/logworker.hpp"

namespace {

// ThreadSanitizer delivers no signal to a child forked from a process with threads: the child
// runs on as if the signal had never been sent.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// AddressSanitizer and ThreadSanitizer bring allocators of their own, which report a double free
// themselves instead of glibc's abort inside free.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

struct DiscardingSink {
  void receive(const g3::LogMessageMover& /*message*/) {}
};

// Starts and stops logging over and over, through every call that takes the logging's locks on a
// program thread, while another thread sends SIGTERM to the process in a tight loop from after
// the given delay on.
[[noreturn]] void startAndStopUnderSigterm(std::chrono::microseconds delay) {
  {
    // Installs the handling before the first signal can come.
    auto first = g3::LogWorker::createLogWorker();
    g3::initializeLogging(first.get());
  }
  std::thread sender([delay] {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);  // so the signal lands on the main thread
    std::this_thread::sleep_for(delay);
    for (;;) kill(getpid(), SIGTERM);
  });
  sender.detach();
  for (;;) {
    auto worker = g3::LogWorker::createLogWorker();
    g3::initializeLogging(worker.get());
    worker->addSink(std::make_unique<DiscardingSink>(), &DiscardingSink::receive);
    for (int i = 0; i < 10000; ++i) {
      if (g3::internal::isLoggingInitialized() && i % 100 == 0)
        LogCapture("", 0, "", INFO).stream() << "line";
    }
    worker.reset();
  }
}

// A signal that lands while the program thread holds a lock of the logging or the allocator's
// lock (inside malloc or free) is delivered all the same: the process ends by SIGTERM, not by the
// alarm that bounds a stuck delivery.
TEST(CrashHandlingPosix, SigtermAcrossStartUpAndShutDownEndsTheProcessBySigterm) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int run = 0; run < 20; ++run) {
    ASSERT_EXIT(startAndStopUnderSigterm(std::chrono::microseconds(run * 150)),
                testing::KilledBySignal(SIGTERM), "")
        << "run " << run;
  }
}

// A child made by fork has no thread to hand a signal to: the signal is delivered where it lands,
// and the child ends by it rather than running on with the signal lost.
TEST(CrashHandlingPosix, SigtermInAForkedChildEndsTheChild) {
  if (kThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer drops signals in a forked child";
  {
    auto worker = g3::LogWorker::createLogWorker();
    g3::initializeLogging(worker.get());
  }
  GTEST_FLAG_SET(death_test_style, "fast");  // fork without exec: the parent's handling is kept
  ASSERT_EXIT(
      {
        kill(getpid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        std::exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
}

// Logging with a sink, as the tool logs.
std::unique_ptr<g3::LogWorker> startLogging() {
  auto worker = g3::LogWorker::createLogWorker();
  worker->addSink(std::make_unique<DiscardingSink>(), &DiscardingSink::receive);
  g3::initializeLogging(worker.get());
  LogCapture("", 0, "", INFO).stream() << "line";
  return worker;
}

// glibc finds the second free of a block too large for its per-thread caches while it holds the
// heap's lock, and aborts there. The delivery, which allocates, cannot run on this thread.
[[noreturn]] void freeTwiceWhileLogging() {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): held so that logging stays active
  const auto worker = startLogging();
  void* volatile block = std::malloc(4096);
  std::free(block);
  std::free(block);  // NOLINT(clang-analyzer-unix.Malloc): the double free is the test
  std::exit(0);
}

// An abort inside the heap ends the process by SIGABRT once the delivery is seen to be stuck,
// rather than waiting on the heap's lock until an alarm ends it.
TEST(CrashHandlingPosix, AbortInsideTheHeapEndsTheProcessBySigabrt) {
  if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator reports the double free";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EXIT(freeTwiceWhileLogging(), testing::KilledBySignal(SIGABRT), "double free");
  const auto took = std::chrono::steady_clock::now() - start;
  std::printf(
      "ended after %lld ms\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_LT(took, g3::internal::kFatalDeliveryBound);
}

ssize_t abortingWrite(void* /*cookie*/, const char* /*data*/, size_t /*size*/) { std::abort(); }

// The delivery of a SIGTERM sent from outside runs on its own thread and ends by reporting on
// standard error, which here aborts on that thread.
[[noreturn]] void failTheDeliveryOnItsThread() {
  // NOLINTNEXTLINE(clang-analyzer-deadcode.DeadStores): held so that logging stays active
  const auto worker = startLogging();
  stderr =
      fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, abortingWrite, nullptr, nullptr});
  kill(getpid(), SIGTERM);
  std::this_thread::sleep_for(std::chrono::seconds(60));
  std::exit(0);
}

// A fatal event on the delivery thread ends the process at once by its own signal: nothing is
// left to deliver it with.
TEST(CrashHandlingPosix, FatalEventOnTheDeliveryThreadEndsTheProcessByItsSignal) {
  // Seen: under ThreadSanitizer the write to the cookie stream faults (SIGSEGV) before it aborts.
  if (kThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer faults in the cookie stream's write";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EXIT(failTheDeliveryOnItsThread(), testing::KilledBySignal(SIGABRT), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, g3::internal::kFatalDeliveryBound);
}

}  // namespace
