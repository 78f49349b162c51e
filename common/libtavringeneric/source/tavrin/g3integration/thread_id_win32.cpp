#include <windows.h>

#include <mutex>
#include <unordered_map>

#include "tavrin/g3integration/thread_id.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

struct NotedThreads {
  std::mutex mutex;
  std::unordered_map<std::thread::id, DWORD> systemIds;
};

// Never destroyed: a statement made while the process ends, after static objects are gone,
// still finds it.
NotedThreads& notedThreads() {
  static NotedThreads* const noted = new NotedThreads;
  return *noted;
}

thread_local bool t_noted = false;

}  // namespace

void noteCallingThread() {
  if (t_noted) return;
  NotedThreads& noted = notedThreads();
  {
    const std::lock_guard<std::mutex> lock(noted.mutex);
    noted.systemIds[std::this_thread::get_id()] = GetCurrentThreadId();
  }
  t_noted = true;
}

std::string threadIdText(std::thread::id thread) {
  NotedThreads& noted = notedThreads();
  {
    const std::lock_guard<std::mutex> lock(noted.mutex);
    const auto found = noted.systemIds.find(thread);
    if (found != noted.systemIds.end()) return std::to_string(found->second);
  }
  return standardThreadIdText(thread);
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
