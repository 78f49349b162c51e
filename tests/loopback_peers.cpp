// For the tests of the built tool: two loopback peers. Prints their two ports on one line, then
// serves one connection each (for a bounded time) and exits.
// Usage: loopback_peers [reset | KIND KIND]
// Without arguments both answer, "peer A" and "peer B"; with "reset" the first resets its
// connection instead. Each KIND makes one peer: greeting (a ZeroMQ greeting), http (a web
// server's 404), silent (accepts, never answers), closed (accepts, closes without a byte).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "testing/loopback_peer.h"

namespace {

using DiagnosticApp::testing::LoopbackPeer;

std::unique_ptr<LoopbackPeer> makePeer(const std::string& kind) {
  if (kind == "greeting")  // ZMTP 3's signature: 0xFF, padding ending in 1, 0x7F
    return std::make_unique<LoopbackPeer>(
        std::vector<std::string>{std::string("\xFF\0\0\0\0\0\0\0\x01\x7F", 10)});
  if (kind == "http")
    return std::make_unique<LoopbackPeer>(std::vector<std::string>{
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"});
  if (kind == "silent") return std::make_unique<LoopbackPeer>(std::vector<std::string>{}, true);
  if (kind == "closed") return std::make_unique<LoopbackPeer>(std::vector<std::string>{});
  std::fprintf(stderr, "unknown peer kind: %s\n", kind.c_str());
  std::exit(2);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a test program; an exception ends it as a failure
int main(int argc, char* argv[]) {
  const bool reset = argc == 2 && std::strcmp(argv[1], "reset") == 0;
  std::unique_ptr<LoopbackPeer> a;
  std::unique_ptr<LoopbackPeer> b;
  if (argc == 3) {
    a = makePeer(argv[1]);
    b = makePeer(argv[2]);
  } else {
    a = reset ? std::make_unique<LoopbackPeer>(LoopbackPeer::BreakOff::ResetOnceRequested)
              : std::make_unique<LoopbackPeer>(std::vector<std::string>{"peer A"});
    b = std::make_unique<LoopbackPeer>(std::vector<std::string>{"peer B"});
  }
  std::printf("%u %u\n", static_cast<unsigned>(a->port()), static_cast<unsigned>(b->port()));
  std::fflush(stdout);
  a->received();
  b->received();
  return 0;
}
