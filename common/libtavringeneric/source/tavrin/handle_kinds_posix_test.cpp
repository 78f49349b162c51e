#include "tavrin/handle_kinds_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

namespace TavrinDesk {
namespace {

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// The portable kinds hold a descriptor: -1 holds nothing, and what they hold is closed as a
// descriptor, 0 included.
TEST(HandleKinds, PortableKindsHoldAndCloseDescriptors) {
  std::array<int, 2> pipe{};
  ASSERT_EQ(::pipe(pipe.data()), 0);
  {
    const ScopedHandle<FileHandle> file(pipe[0]);
    const ScopedHandle<SocketHandle> socket(pipe[1]);
    EXPECT_TRUE(file.valid());
    EXPECT_TRUE(socket.valid());
  }
  EXPECT_FALSE(isOpen(pipe[0]));
  EXPECT_FALSE(isOpen(pipe[1]));

  EXPECT_FALSE(ScopedHandle<FileHandle>(-1).valid());
  EXPECT_FALSE(ScopedHandle<SocketHandle>(-1).valid());

  // Unlike a HANDLE's, a descriptor's 0 is held.
  EXPECT_TRUE(FileHandle::holds(0));
  EXPECT_TRUE(SocketHandle::holds(0));
}

}  // namespace
}  // namespace TavrinDesk
