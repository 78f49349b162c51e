// For tests: a pthread key's destructor, which both systems' threads run as they end.
#include "tavrin/testing/thread_end.h"

#include <pthread.h>

#include <thread>

namespace TavrinDesk {
namespace testing {
namespace {

struct KeyedWork {
  pthread_key_t key;
  const std::function<void()>* work;
  int roundsLeft;
};

void runInSecondRound(void* value) {
  auto* keyed = static_cast<KeyedWork*>(value);
  if (--keyed->roundsLeft > 0 && pthread_setspecific(keyed->key, keyed) == 0) return;
  (*keyed->work)();
}

}  // namespace

void fromKeyDestructor(const std::function<void()>& whileRunning,
                       const std::function<void()>& whileEnding) {
  KeyedWork keyed{{}, &whileEnding, 2};
  if (pthread_key_create(&keyed.key, runInSecondRound) != 0) return whileRunning(), whileEnding();
  std::thread([&] {
    whileRunning();
    if (pthread_setspecific(keyed.key, &keyed) != 0) whileEnding();
  }).join();
  pthread_key_delete(keyed.key);
}

}  // namespace testing
}  // namespace TavrinDesk
