// For tests: ways a thread runs code of its own while it ends, after its function has returned.
// Failures: none reported; a case whose set-up fails runs its work at once, and the test sees it.
#pragma once

#include <functional>
#include <vector>

namespace TavrinDesk {
namespace testing {

struct ThreadEndCase {
  const char* name;
  // Starts a thread that runs the first work, arranges for the second to run while it ends, and
  // joins it.
  void (*run)(const std::function<void()>& whileRunning, const std::function<void()>& whileEnding);
};

// This system's cases.
std::vector<ThreadEndCase> threadEndCases();

// The case both systems have: from a pthread key's destructor, in the destructors' second round,
// so after every key's first (which deletes the thread's kept streams).
void fromKeyDestructor(const std::function<void()>& whileRunning,
                       const std::function<void()>& whileEnding);

}  // namespace testing
}  // namespace TavrinDesk
