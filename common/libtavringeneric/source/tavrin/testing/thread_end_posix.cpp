// For tests: a thread_local object's destructor, which runs before any pthread key's.

#include <thread>

#include "tavrin/testing/thread_end.h"

namespace TavrinDesk {
namespace testing {
namespace {

// The work runs from the destructor of this thread's object.
struct RunsWhenDestroyed {
  const std::function<void()>* work = nullptr;
  RunsWhenDestroyed() = default;
  RunsWhenDestroyed(const RunsWhenDestroyed&) = delete;
  RunsWhenDestroyed& operator=(const RunsWhenDestroyed&) = delete;
  ~RunsWhenDestroyed() {
    if (work != nullptr) (*work)();
  }
};

void fromThreadLocalDestructor(const std::function<void()>& whileRunning,
                               const std::function<void()>& whileEnding) {
  std::thread([&] {
    whileRunning();
    thread_local RunsWhenDestroyed atEnd;
    atEnd.work = &whileEnding;
  }).join();
}

}  // namespace

std::vector<ThreadEndCase> threadEndCases() {
  return {{"thread_local destructor", fromThreadLocalDestructor},
          {"pthread key destructor, second round", fromKeyDestructor}};
}

}  // namespace testing
}  // namespace TavrinDesk
