// For the tests of the built tool: two loopback peers. Prints their two ports on one line, then
// serves one connection each (for a bounded time) and exits. Usage: loopback_peers [reset]
// Both answer, "peer A" and "peer B"; with "reset" the first resets its connection instead.
#include <cstdio>
#include <cstring>
#include <memory>

#include "testing/loopback_peer.h"

// NOLINTNEXTLINE(bugprone-exception-escape): a test program; an exception ends it as a failure
int main(int argc, char* argv[]) {
  using DiagnosticApp::testing::LoopbackPeer;
  const bool reset = argc > 1 && std::strcmp(argv[1], "reset") == 0;
  auto a = reset ? std::make_unique<LoopbackPeer>(LoopbackPeer::BreakOff::ResetOnceRequested)
                 : std::make_unique<LoopbackPeer>(std::vector<std::string>{"peer A"});
  LoopbackPeer b({"peer B"});
  std::printf("%u %u\n", static_cast<unsigned>(a->port()), static_cast<unsigned>(b.port()));
  std::fflush(stdout);
  a->received();
  b.received();
  return 0;
}
