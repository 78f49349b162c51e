#include <dirent.h>
#include <gtest/gtest.h>

#include "port_probe.h"
#include "tavrin/testing/collecting_sink.h"
#include "testing/loopback_peer.h"

namespace DiagnosticApp {
namespace {

int openDescriptorCount() {
  int count = 0;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  while (readdir(folder) != nullptr) ++count;
  closedir(folder);
  return count;
}

TEST(PortProbe, ClosesItsSocketOnFailureAndSuccess) {
  TavrinDesk::testing::LogCollector collector;
  const int before = openDescriptorCount();
  ASSERT_GT(before, 0);
  EXPECT_EQ(rawTCPDiagnosticZMQCall(testing::unusedLoopbackPort()), 1);
  EXPECT_EQ(openDescriptorCount(), before);
  {
    testing::LoopbackPeer peer({"reply"});
    EXPECT_EQ(rawTCPDiagnosticZMQCall(peer.port()), 0);
  }
  EXPECT_EQ(openDescriptorCount(), before);
}

}  // namespace
}  // namespace DiagnosticApp
