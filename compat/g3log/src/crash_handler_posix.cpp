#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <utility>

#include "crash_handler.h"

namespace g3 {
namespace internal {
namespace {

// The actions in place before ours, put back before the process ends, so that it ends as it
// would have without the logging.
struct sigaction g_previous[kFatalSignalCount];

void restorePreviousActions() {
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    sigaction(kFatalSignals[i], &g_previous[i], nullptr);
}

void onFatalSignal(int signal, siginfo_t* info, void* /*context*/) {
  // A fault of the program's own code repeats when the handler returns; a signal sent by a
  // process (kill, raise, abort) does not, and is raised again below.
  const bool sent = info == nullptr || info->si_code <= 0;
  if (sent && isFatalSignalDeferred()) {
    deferFatalSignal(signal);
    return;
  }
  if (!claimFatalHandling()) {
    for (;;) pause();
  }
  // The delivery is not async-signal-safe (neither is g3log's): should it deadlock, the alarm's
  // default action still ends the process.
  alarm(static_cast<unsigned>(kFatalDeliveryBound.count()) + 5);
  deliverQueuedBeforeFatal(FATAL_SIGNAL, fatalSignalText(signal), fatalSignalName(signal));
  alarm(0);
  restorePreviousActions();
  if (sent) raise(signal);  // delivered with the previous action once this handler returns
}

}  // namespace

void installCrashHandling() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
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
