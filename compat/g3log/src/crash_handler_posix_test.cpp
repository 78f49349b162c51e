#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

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

}  // namespace
