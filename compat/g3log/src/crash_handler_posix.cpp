#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>
#include <utility>

#include "crash_handler.h"

namespace g3 {
namespace internal {
namespace {

// The actions in place before ours, put back before the process ends, so that it ends as it
// would have without the logging.
struct sigaction g_previous[kFatalSignalCount];

// Every delivery runs on a thread of its own, which the handler only wakes (sem_post is
// async-signal-safe). A signal sent by another process, or by kill, can land anywhere in the
// program, even inside malloc with the allocator's lock taken; so can abort, which glibc calls
// inside free when it finds the heap corrupt. The delivery allocates and takes locks, so on the
// thread that holds the allocator's lock it would wait for itself forever.
sem_t g_deliveryWanted;
std::atomic<int> g_signalToDeliver{0};
// Whether the event's own thread waits in its handler for the delivery (g_deliveryDone), and
// then ends the process itself.
std::atomic<bool> g_deliveryAwaited{false};
sem_t g_deliveryDone;
// The process whose delivery thread that is: a child made by fork has none.
pid_t g_deliveryProcess = 0;
thread_local bool t_deliveryThread = false;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void restorePreviousActions() {
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    sigaction(kFatalSignals[i], &g_previous[i], nullptr);
}

void deliver(int signal) {
  deliverQueuedBeforeFatal(FATAL_SIGNAL, fatalSignalText(signal), fatalSignalName(signal));
}

// Only where no delivery thread can take it (a child made by fork): not async-signal-safe
// (neither is g3log's), so should it deadlock, the alarm's default action still ends the process.
void deliverInPlace(int signal) {
  alarm(static_cast<unsigned>(kFatalDeliveryBound.count()) + 5);
  deliver(signal);
  alarm(0);
}

// Runs with every signal blocked, so that no signal sent from outside is ever handled here.
void deliverOnRequest() {
  t_deliveryThread = true;
  while (sem_wait(&g_deliveryWanted) != 0) {
    if (errno != EINTR) return;
  }
  const int signal = g_signalToDeliver;
  if (g_deliveryAwaited) {
    deliver(signal);
    sem_post(&g_deliveryDone);
    for (;;) pause();  // the event's thread ends the process
  }
  deliverInPlace(signal);
  restorePreviousActions();
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);  // with the previous action: by default, the process ends here
}

timespec monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

long long millisecondsBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1000LL + (to.tv_nsec - from.tv_nsec) / 1000000;
}

// Inside the handler, async-signal-safe: wakes the delivery thread and waits until it has
// delivered, or until it is stuck (nothing handled for kFatalDeliveryStall) or out of time.
void awaitDelivery(int signal) {
  g_signalToDeliver = signal;
  g_deliveryAwaited = true;
  sem_post(&g_deliveryWanted);
  const timespec start = monotonicNow();
  timespec lastProgress = start;
  unsigned long progress = loggingProgress();
  const long long stall = std::chrono::milliseconds(kFatalDeliveryStall).count();
  const long long bound = std::chrono::milliseconds(kFatalDeliveryBound).count() + 1000;
  for (;;) {
    timespec until = monotonicNow();
    until.tv_nsec += 100 * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
      until.tv_sec += 1;
      until.tv_nsec -= 1000000000L;
    }
    if (sem_clockwait(&g_deliveryDone, CLOCK_MONOTONIC, &until) == 0) return;
    const timespec now = monotonicNow();
    const unsigned long current = loggingProgress();
    if (current != progress) {
      progress = current;
      lastProgress = now;
    }
    if (millisecondsBetween(lastProgress, now) >= stall ||
        millisecondsBetween(start, now) >= bound) {
      const char report[] = "\nLog content not flushed: the delivery was stuck\n";
      [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, report, sizeof report - 1);
      return;
    }
  }
}

// Sent by this process to one of its threads (raise, abort, pthread_kill), as opposed to sent from
// outside or by kill: abort ends the process once the handler returns, so such a signal is
// delivered before the handler returns.
bool raisedInThisProcess(const siginfo_t* info) {
  return info->si_code == SI_TKILL && info->si_pid == getpid();
}

void onFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  // A fault of the program's own code repeats when the handler returns; a signal sent by a
  // process (kill, raise, abort) does not.
  const bool sent = info == nullptr || info->si_code <= 0;
  if (t_deliveryThread) {
    // The delivery itself failed (a fault, or abort after an allocation threw): nothing is left
    // to deliver with, and the event ends the process at once.
    restorePreviousActions();
    if (sent) raise(signal);  // delivered with the previous action once this handler returns
    return;
  }
  const bool inPlace =
      !sent || info == nullptr || raisedInThisProcess(info) || g_deliveryProcess != getpid();
  if (sent && inPlace && isFatalSignalDeferred()) {
    deferFatalSignal(signal);
    return;
  }
  if (!claimFatalHandling()) {
    if (!inPlace) return;  // the first event's delivery ends the process
    for (;;) pause();
  }
  if (!inPlace) {
    g_signalToDeliver = signal;
    sem_post(&g_deliveryWanted);
    return;
  }
  // The delivery needs this thread's locks free: on a logging thread, or one that holds the
  // worker's or a queue's lock, there is nothing to deliver with.
  if (!isLoggingThread() && !isFatalSignalDeferred()) {
    if (g_deliveryProcess == getpid()) {
      awaitDelivery(signal);
    } else {
      deliverInPlace(signal);
    }
  }
  restorePreviousActions();
  if (sent) raise(signal);  // delivered with the previous action once this handler returns
}

}  // namespace

void installCrashHandling() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  sem_init(&g_deliveryWanted, 0, 0);
  sem_init(&g_deliveryDone, 0, 0);
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    std::thread(deliverOnRequest).detach();  // inherits the full mask
    g_deliveryProcess = getpid();
  } catch (const std::system_error&) {
    // No thread to deliver from: every signal is delivered where it lands.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  struct sigaction action {};
  // A SIGTERM sent while a handler runs waits until it has returned, and so never finds the
  // delivery's locks taken on its own thread.
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_sigaction = onFatalSignal;
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    sigaction(kFatalSignals[i], &action, &g_previous[i]);
}

std::thread startLoggingThread(std::function<void()> run) {
  // The new thread inherits the mask of this one, which gets its own back at once.
  sigset_t sent;
  sigset_t previous;
  sigemptyset(&sent);
  sigaddset(&sent, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sent, &previous);
  std::thread thread;
  try {
    thread = std::thread(std::move(run));
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return thread;
}

}  // namespace internal
}  // namespace g3
