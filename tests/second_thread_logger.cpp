// For the heap checks: a process that logs as the tool does, into the tool's log file in the
// per-user log folder, from a second thread, which then ends before logging shuts down.
// Usage: second_thread_logger [stray_free]
// Logs "main thread", then "second thread" from a std::thread that is joined, then shuts logging
// down. With "stray_free" it only frees a pointer that the heap never handed out, a fault that
// the heap checks must report.
#include <cstdlib>
#include <cstring>
#include <thread>

#include "g3log/logworker.hpp"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"

namespace {

void freeStrayPointer() {
  char* block = static_cast<char*>(std::malloc(64));
  char* volatile inside = block + 8;  // volatile: the compiler must not see where it points
  // NOLINTNEXTLINE(clang-analyzer-unix.Malloc): the stray free is what Wine's checks must report
  std::free(inside);
  std::free(block);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a test program; an exception ends it as a failure
int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "stray_free") == 0) {
    freeStrayPointer();
    return 0;
  }
  using TavrinDesk::Log::LogStatement;
  namespace LogLevel = TavrinDesk::Log::LogLevel;
  auto worker = g3::LogWorker::createLogWorker();
  TavrinDesk::Log::startLogging(TavrinDesk::Log::getLogFolder(), L"DiagnosticApp.log",
                                worker.get());
  LogStatement().begin(LogLevel::Warning) << L"main thread";
  std::thread([] { LogStatement().begin(LogLevel::Warning) << L"second thread"; }).join();
  worker.reset();
  return 0;
}
