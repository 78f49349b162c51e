#include "tavrin/scoped_handle.h"

#include <gtest/gtest.h>

#include <utility>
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

// A handle moves to its new owner, which alone closes it; one released is closed by no owner; an
// owner that is given another handle closes the one it held.
TEST(ScopedHandle, MovedOrReleasedHandleIsClosedOnceOrNotAtAll) {
  closed.clear();
  {
    ScopedHandle<CountedKind> first(3);
    ScopedHandle<CountedKind> second(std::move(first));
    EXPECT_FALSE(first.valid());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
    EXPECT_EQ(second.get(), 3);

    ScopedHandle<CountedKind> third(4);
    third = std::move(second);  // closes 4
    EXPECT_EQ(closed, (std::vector<int>{4}));
    EXPECT_EQ(third.get(), 3);

    ScopedHandle<CountedKind> released(5);
    EXPECT_EQ(released.release(), 5);
    EXPECT_FALSE(released.valid());
    EXPECT_EQ(released.get(), -1);
  }
  EXPECT_EQ(closed, (std::vector<int>{4, 3}));
}

}  // namespace
}  // namespace TavrinDesk
