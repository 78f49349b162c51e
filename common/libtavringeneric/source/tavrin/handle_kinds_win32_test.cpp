#include "tavrin/handle_kinds_win32.h"

#include <gtest/gtest.h>
#include <winsock2.h>  // INVALID_SOCKET

namespace TavrinDesk {
namespace {

bool isOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != 0;
}

// A HANDLE that calls give as INVALID_HANDLE_VALUE or as nullptr holds nothing, in whichever kind
// carries it (a kernel object's is the open file's); a real one is closed once its owner goes.
TEST(HandleKinds, HandleKindsHoldNeitherEmptyValueAndCloseARealOne) {
  EXPECT_FALSE(ScopedHandle<KernelObject>(INVALID_HANDLE_VALUE).valid());
  EXPECT_FALSE(ScopedHandle<KernelObject>(nullptr).valid());
  EXPECT_FALSE(ScopedHandle<FindHandle>(INVALID_HANDLE_VALUE).valid());
  EXPECT_FALSE(ScopedHandle<FindHandle>(nullptr).valid());
  EXPECT_FALSE(ScopedHandle<SocketHandle>(INVALID_SOCKET).valid());

  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  {
    const ScopedHandle<KernelObject> owned(event);
    EXPECT_TRUE(owned.valid());
    EXPECT_TRUE(isOpen(event));
  }
  EXPECT_FALSE(isOpen(event));
}

}  // namespace
}  // namespace TavrinDesk
