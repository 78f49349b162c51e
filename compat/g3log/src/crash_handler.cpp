#include "crash_handler.h"

#include <atomic>

namespace g3 {
namespace internal {

bool claimFatalHandling() {
  static std::atomic<bool> claimed{false};
  return !claimed.exchange(true);
}

std::string fatalSignalText(int signal) {
  const char* name = "SIGTERM";
  switch (signal) {
    case SIGABRT:
      name = "SIGABRT";
      break;
    case SIGFPE:
      name = "SIGFPE";
      break;
    case SIGILL:
      name = "SIGILL";
      break;
    case SIGSEGV:
      name = "SIGSEGV";
      break;
    default:
      break;
  }
  return std::string("Received fatal signal: ") + name + "(" + std::to_string(signal) + ")";
}

}  // namespace internal
}  // namespace g3
