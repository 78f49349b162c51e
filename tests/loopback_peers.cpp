// For the tests of the built tool: two loopback peers that answer "peer A" and "peer B". Prints
// their two ports on one line, then serves one connection each (for a bounded time) and exits.
#include <cstdio>

#include "testing/loopback_peer.h"

int main() {
  DiagnosticApp::testing::LoopbackPeer a({"peer A"});
  DiagnosticApp::testing::LoopbackPeer b({"peer B"});
  std::printf("%u %u\n", static_cast<unsigned>(a.port()), static_cast<unsigned>(b.port()));
  std::fflush(stdout);
  a.received();
  b.received();
  return 0;
}
