// The probe logs the first reply chunk of any peer faithfully and on its one line: the input is
// what a loopback peer sends back, and the "Server resp" line must carry exactly the bytes before
// the first NUL, at most 1999 of them, each broken piece of UTF-8 replaced (as replacedUtf8 works
// it out), and CR, LF, the other C0 control characters and DEL written as \r, \n and \xNN.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "port_probe.h"
#include "replaced_utf8.h"
#include "tavrin/testing/collecting_sink.h"
#include "testing/loopback_peer.h"

namespace {
// Shows what went wrong before the fuzzer records the input.
void require(bool condition, const char* what, const std::vector<std::string>& lines = {}) {
  if (condition) return;
  std::fprintf(stderr, "probe_reply_fuzzer: %s\n", what);
  for (const auto& line : lines) std::fprintf(stderr, "  logged: %s\n", line.c_str());
  std::abort();
}

// The escapes, byte by byte: in UTF-8 no byte below 0x80 is part of a longer sequence.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20U || byte == 0x7FU) {
      const std::string digits = "0123456789ABCDEF";
      out += "\\x";
      out += digits.at(byte / 16U);
      out += digits.at(byte % 16U);
    } else {
      out += c;
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  DiagnosticApp::testing::LoopbackPeer peer({reply});
  TavrinDesk::testing::LogCollector collector;
  const int result = DiagnosticApp::rawTCPDiagnosticZMQCall(peer.port());
  const std::vector<std::string> lines = collector.finishTexts();

  const std::string prefix = "rawTCPDiagnosticZMQCall ";
  const std::string kept = reply.substr(0, std::min<std::size_t>(reply.size(), 1999));
  const std::vector<std::string> expected = {
      prefix + "Initialising Winsock...",
      prefix + "Initialised",
      prefix + "Socket created.",
      prefix + "Connected to 127.0.0.1:" + std::to_string(peer.port()),
      prefix + "Data Send",
      prefix + "Reply received",
      prefix + "Server resp" + escaped(fuzzing::replacedUtf8(kept)),
  };
  require(result == 0, "the probe failed", lines);
  require(lines == expected, "the lines differ", lines);
  require(peer.received() == "GET / HTTP/1.1\r\n\r\n", "the peer did not get the request");
  return 0;
}
