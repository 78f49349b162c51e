#include <semaphore.h>
#include <signal.h>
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

// A signal sent by another process, or by kill, can land anywhere in the program, even inside
// malloc with the allocator's lock taken; the delivery allocates and takes locks, so it runs on a
// thread of its own, which the handler only wakes (sem_post is async-signal-safe).
sem_t g_deliveryWanted;
volatile std::sig_atomic_t g_signalToDeliver = 0;
// The process whose delivery thread that is: a child made by fork has none.
pid_t g_deliveryProcess = 0;

void restorePreviousActions() {
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    sigaction(kFatalSignals[i], &g_previous[i], nullptr);
}

void deliver(int signal) {
  // The delivery is not async-signal-safe (neither is g3log's): should it deadlock, the alarm's
  // default action still ends the process.
  alarm(static_cast<unsigned>(kFatalDeliveryBound.count()) + 5);
  deliverQueuedBeforeFatal(FATAL_SIGNAL, fatalSignalText(signal), fatalSignalName(signal));
  alarm(0);
  restorePreviousActions();
}

// Runs with every signal blocked, so that no signal is ever handled here.
void deliverSentSignals() {
  while (sem_wait(&g_deliveryWanted) != 0) {
    if (errno != EINTR) return;
  }
  const int signal = g_signalToDeliver;
  deliver(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);  // with the previous action: by default, the process ends here
}

// Sent by this process to one of its threads (raise, abort, pthread_kill), as opposed to sent from
// outside or by kill: abort ends the process once the handler returns, so such a signal is
// delivered before the handler returns, on the thread it was sent to.
bool raisedInThisProcess(const siginfo_t* info) {
  return info->si_code == SI_TKILL && info->si_pid == getpid();
}

void onFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  // A fault of the program's own code repeats when the handler returns; a signal sent by a
  // process (kill, raise, abort) does not.
  const bool sent = info == nullptr || info->si_code <= 0;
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
  deliver(signal);
  if (sent) raise(signal);  // delivered with the previous action once this handler returns
}

}  // namespace

void installCrashHandling() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  sem_init(&g_deliveryWanted, 0, 0);
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    std::thread(deliverSentSignals).detach();  // inherits the full mask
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
