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
// carries it; a real one is closed once its owner goes.
TEST(HandleKinds, HandleKindsHoldNeitherEmptyValueAndCloseARealOne) {
  EXPECT_FALSE(ScopedHandle<KernelObject>(INVALID_HANDLE_VALUE).valid());
  EXPECT_FALSE(ScopedHandle<KernelObject>(nullptr).valid());
  EXPECT_FALSE(ScopedHandle<FindHandle>(INVALID_HANDLE_VALUE).valid());
  EXPECT_FALSE(ScopedHandle<FindHandle>(nullptr).valid());
  EXPECT_FALSE(ScopedHandle<FileHandle>(-1).valid());
  EXPECT_FALSE(ScopedHandle<FileHandle>(0).valid());
  EXPECT_FALSE(ScopedHandle<SocketHandle>(INVALID_SOCKET).valid());

  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  {
    const ScopedHandle<KernelObject> owned(event);
    EXPECT_TRUE(owned.valid());
    EXPECT_TRUE(isOpen(event));
  }
  EXPECT_FALSE(isOpen(event));

  const HANDLE other = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(other, nullptr);
  {
    const ScopedHandle<FileHandle> owned(reinterpret_cast<FileHandle::Value>(other));
    EXPECT_TRUE(owned.valid());
  }
  EXPECT_FALSE(isOpen(other));
}

}  // namespace
}  // namespace TavrinDesk
