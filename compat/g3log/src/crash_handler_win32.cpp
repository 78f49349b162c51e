#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "crash_handler.h"

namespace g3 {
namespace internal {
namespace {

using SignalHandler = void (*)(int);

// What was in place before ours, put back before the process ends, so that it ends as it would
// have without the logging (mingw's own filter turns some exceptions into signals).
SignalHandler g_previousHandlers[kFatalSignalCount];
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
void* g_faultWatch = nullptr;

// mingw's runtime turns these exceptions into SIGSEGV, SIGILL and SIGFPE: it calls the signal's
// handler, and continues at the faulting instruction when that returns.
bool becomesSignal(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
      return true;
    default:
      return false;
  }
}

// Set while such an exception is dispatched on this thread, so that the signal's handler knows
// it was called for a fault rather than by raise.
thread_local bool t_faulting = false;

// Sees every exception first, before any handler; only notes the faults.
LONG CALLBACK watchForFaults(EXCEPTION_POINTERS* info) {
  if (becomesSignal(info->ExceptionRecord->ExceptionCode)) t_faulting = true;
  return EXCEPTION_CONTINUE_SEARCH;
}

void restorePrevious() {
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    std::signal(kFatalSignals[i], g_previousHandlers[i]);
  SetUnhandledExceptionFilter(g_previousFilter);
  if (g_faultWatch != nullptr) RemoveVectoredExceptionHandler(g_faultWatch);
  g_faultWatch = nullptr;
}

// Another thread's fatal event waits here until the process ends.
void waitIfAnotherIsHandled() {
  if (!claimFatalHandling()) {
    for (;;) Sleep(INFINITE);
  }
}

void onFatalSignal(int signal) {
  const bool fault = t_faulting;
  t_faulting = false;
  waitIfAnotherIsHandled();
  deliverQueuedBeforeFatal(FATAL_SIGNAL, fatalSignalText(signal), fatalSignalName(signal));
  restorePrevious();
  // After a fault the instruction runs again when this returns, faults again and, with the
  // previous handling in place, ends the process as that fault ends it. A raised signal is
  // raised again.
  if (!fault) std::raise(signal);
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* info) {
  waitIfAnotherIsHandled();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", info->ExceptionRecord->ExceptionCode);
  deliverQueuedBeforeFatal(FATAL_EXCEPTION, std::string("Received fatal exception: ") + code, code);
  restorePrevious();
  return g_previousFilter != nullptr ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void installCrashHandling() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (std::size_t i = 0; i < kFatalSignalCount; ++i)
    g_previousHandlers[i] = std::signal(kFatalSignals[i], onFatalSignal);
  g_previousFilter = SetUnhandledExceptionFilter(onUnhandledException);
  g_faultWatch = AddVectoredExceptionHandler(1, watchForFaults);
}

// Windows sends no signal from other processes: every signal is raised by the thread it runs on.
// Windows has no signal that another process sends to a thread of its choosing.
std::thread startLoggingThread(std::function<void()> run) { return std::thread(std::move(run)); }

}  // namespace internal
}  // namespace g3
