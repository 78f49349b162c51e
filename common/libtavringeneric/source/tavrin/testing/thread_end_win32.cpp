// For tests: a fiber-local storage callback, which Windows calls as the thread exits. No
// thread_local object with a destructor: the mingw build destroys those after their storage is
// freed.
#include <windows.h>

#include <thread>

#include "tavrin/testing/thread_end.h"

namespace TavrinDesk {
namespace testing {
namespace {

void WINAPI runWorkAtExit(void* work) {
  if (work != nullptr) (*static_cast<const std::function<void()>*>(work))();
}

void fromFiberLocalCallback(const std::function<void()>& whileRunning,
                            const std::function<void()>& whileEnding) {
  const DWORD index = FlsAlloc(runWorkAtExit);
  if (index == FLS_OUT_OF_INDEXES) return whileRunning(), whileEnding();
  std::thread([&] {
    whileRunning();
    if (!FlsSetValue(index, const_cast<std::function<void()>*>(&whileEnding))) whileEnding();
  }).join();
  FlsFree(index);
}

}  // namespace

std::vector<ThreadEndCase> threadEndCases() {
  return {{"pthread key destructor, second round", fromKeyDestructor},
          {"fiber-local storage callback", fromFiberLocalCallback}};
}

}  // namespace testing
}  // namespace TavrinDesk
