#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "sockets.h"

namespace DiagnosticApp {
namespace {

// A socket that could not be created must not act on descriptor 0 (or any other): here standard
// input is one end of a socket pair holding one unread byte, so that a call on descriptor 0 would
// show, as a byte taken or sent.
TEST(StreamSocketPosix, AFailedSocketActsOnNoDescriptor) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_EQ(send(pair[1], "u", 1, 0), 1);
  const int savedInput = dup(STDIN_FILENO);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(dup2(pair[0], STDIN_FILENO), STDIN_FILENO);
  const int inputFlags = fcntl(STDIN_FILENO, F_GETFL);

  {
    // No descriptor can be made while the limit is 0.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit none = limit;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    StreamSocket socket;
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(socket.creationError(), EMFILE);

    EXPECT_EQ(socket.connectToLoopback(1, std::chrono::milliseconds(10)), EBADF);
    EXPECT_EQ(socket.sendOnce("s", 1), EBADF);
    char buffer[4] = {};
    int received = -1;
    EXPECT_EQ(socket.receiveOnce(buffer, sizeof buffer, std::chrono::milliseconds(10), received),
              ETIMEDOUT);  // a wait on no descriptor sees nothing
    EXPECT_EQ(received, 0);
  }

  EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFL), inputFlags);
  char byte = 0;
  EXPECT_EQ(recv(STDIN_FILENO, &byte, 1, MSG_DONTWAIT), 1) << "the unread byte was taken";
  EXPECT_EQ(byte, 'u');
  EXPECT_EQ(recv(pair[1], &byte, 1, MSG_DONTWAIT), -1) << "a byte was sent";
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  close(pair[0]);
  close(pair[1]);
}

// The socket is closed on exec: no program the process starts gets it. It takes the lowest free
// descriptor, which a dup shows just before.
TEST(StreamSocketPosix, IsClosedOnExec) {
  const int lowestFree = dup(STDIN_FILENO);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  StreamSocket socket;
  ASSERT_EQ(socket.creationError(), 0);
  const int flags = fcntl(lowestFree, F_GETFD);
  ASSERT_GE(flags, 0) << "the socket is not the lowest free descriptor";
  EXPECT_NE(flags & FD_CLOEXEC, 0);
}

}  // namespace
}  // namespace DiagnosticApp
