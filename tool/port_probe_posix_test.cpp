#include <dirent.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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
  const testing::ClosedLoopbackPort closed;
  const int before = openDescriptorCount();
  ASSERT_GT(before, 0);
  EXPECT_EQ(rawTCPDiagnosticZMQCall(closed.port()), 1);
  EXPECT_EQ(openDescriptorCount(), before);
  {
    testing::LoopbackPeer peer({"reply"});
    EXPECT_EQ(rawTCPDiagnosticZMQCall(peer.port()), 0);
  }
  EXPECT_EQ(openDescriptorCount(), before);
}

void onSignal(int) {}

// Signals that the process handles (a profiler's or a test harness's timer, say) interrupt the
// probe's waits; they are no failure of the connection. The peer answers only after a pause,
// while the probing thread is hit by a signal every millisecond.
TEST(PortProbe, HandledSignalsDoNotBreakTheWaits) {
  struct sigaction action {};
  action.sa_handler = onSignal;  // no SA_RESTART: poll is never restarted anyway
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  testing::LoopbackPeer peer({"", "late reply"});
  std::atomic<bool> probing{true};
  const pthread_t prober = pthread_self();
  std::thread signaller([&probing, prober] {
    while (probing) {
      pthread_kill(prober, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  TavrinDesk::testing::LogCollector collector;
  const int result = rawTCPDiagnosticZMQCall(peer.port());
  probing = false;
  signaller.join();
  sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_EQ(result, 0);
  const std::string prefix = "rawTCPDiagnosticZMQCall ";
  EXPECT_EQ(
      collector.finishTexts(),
      (std::vector<std::string>{
          prefix + "Initialising Winsock...", prefix + "Initialised", prefix + "Socket created.",
          prefix + "Connected to 127.0.0.1:" + std::to_string(peer.port()), prefix + "Data Send",
          prefix + "Reply received", prefix + "Server resplate reply"}));
}

}  // namespace
}  // namespace DiagnosticApp
