// For the crash tests: a process that logs as the tool does, into the tool's log file in the
// per-user log folder, and then crashes. Usage: crashing_writer HOW COUNT [unlogged]
// Logs "line 0" to "line COUNT-1" without waiting for them, then crashes: abort (SIGABRT), segv
// (a write to an unmapped address), ill (an illegal instruction), fpe (an integer division by
// zero), term (raises SIGTERM), raised (raiseFatalError), or wait (prints "queued" and sleeps,
// for a SIGTERM from outside).
// With "unlogged" it starts no logging and only crashes: the exit status to expect.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "g3log/logworker.hpp"
#include "raise_fatal_error.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"

namespace {

// The faults themselves, not what the sanitizers make of undefined behaviour.
__attribute__((no_sanitize("undefined"))) int crash(const std::string& how) {
  if (how == "abort") std::abort();
  if (how == "segv") {
    volatile int* volatile unmapped = reinterpret_cast<int*>(16);  // the compiler cannot see it
    *unmapped = 1;
  }
  if (how == "ill") __builtin_trap();
  if (how == "fpe") {
    volatile int one = 1;  // a constant dividend would let the compiler avoid the division
    volatile int zero = 0;
    return one / zero;  // NOLINT(clang-analyzer-core.DivideZero): the fault asked for
  }
  if (how == "term") std::raise(SIGTERM);
  if (how == "raised") raiseFatalError();
  if (how == "wait") {
    std::puts("queued");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
  }
  return 2;  // not crashed
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return 2;
  const std::string how = argv[1];
  const int count = std::atoi(argv[2]);
  const bool logged = argc < 4 || std::string(argv[3]) != "unlogged";
  auto worker = g3::LogWorker::createLogWorker();
  if (logged) {
    TavrinDesk::Log::startLogging(TavrinDesk::Log::getLogFolder(), L"DiagnosticApp.log",
                                  worker.get());
    for (int i = 0; i < count; ++i)
      TavrinDesk::Log::LogStatement().begin(TavrinDesk::Log::LogLevel::Warning) << L"line " << i;
  }
  return crash(how);
}
