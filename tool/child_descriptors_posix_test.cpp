#include "child_descriptors_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace DiagnosticApp {
namespace {

bool closeOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

// The way where the C library has no closing action for the child: an inheritable descriptor of
// the tool becomes close-on-exec, the standard ones stay as they were.
TEST(ChildDescriptors, InheritableDescriptorsBecomeCloseOnExecButTheStandardOnes) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(dup2(pipeEnds[1], 9), 9);
  ASSERT_FALSE(closeOnExec(9));
  const bool standardBefore[] = {closeOnExec(0), closeOnExec(1), closeOnExec(2)};
  EXPECT_EQ(markDescriptorsCloseOnExec(), 0);
  EXPECT_TRUE(closeOnExec(9));
  EXPECT_TRUE(closeOnExec(pipeEnds[0]));
  const bool standardAfter[] = {closeOnExec(0), closeOnExec(1), closeOnExec(2)};
  EXPECT_EQ(standardAfter[0], standardBefore[0]);
  EXPECT_EQ(standardAfter[1], standardBefore[1]);
  EXPECT_EQ(standardAfter[2], standardBefore[2]);
  close(9);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

}  // namespace
}  // namespace DiagnosticApp
