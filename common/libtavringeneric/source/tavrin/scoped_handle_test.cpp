#include "tavrin/scoped_handle.h"

#include <gtest/gtest.h>

#include <vector>

namespace TavrinDesk {
namespace {

// Handles are numbers here; -1 and -2 hold nothing (as a HANDLE's two "no handle" values), and
// every closing call is recorded.
std::vector<int> closed;

struct CountedKind {
  using Value = int;
  static Value none() { return -1; }
  static bool holds(Value handle) { return handle != none() && handle != -2; }
  static void close(Value handle) { closed.push_back(handle); }
};

TEST(ScopedHandle, ClosesAHeldHandleOnceAndNeverTheValueOfNone) {
  closed.clear();
  {
    const ScopedHandle<CountedKind> zero(0);
    const ScopedHandle<CountedKind> seven(7);
    const ScopedHandle<CountedKind> failed(-1);
    const ScopedHandle<CountedKind> failedOtherwise(-2);
    const ScopedHandle<CountedKind> empty;
    EXPECT_TRUE(zero.valid());
    EXPECT_EQ(seven.get(), 7);
    EXPECT_FALSE(failed.valid());
    EXPECT_FALSE(failedOtherwise.valid());
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.get(), -1);
    EXPECT_TRUE(closed.empty());
  }
  EXPECT_EQ(closed, (std::vector<int>{7, 0}));  // in the reverse order of their making
}

}  // namespace
}  // namespace TavrinDesk
