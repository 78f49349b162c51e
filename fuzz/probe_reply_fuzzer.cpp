// The probe logs the first reply chunk of any peer faithfully and on its one line: the input is
// what a loopback peer sends back, and the "Server resp" line must carry exactly the bytes before
// the first NUL, at most 1999 of them, each broken piece of UTF-8 replaced (as replacedUtf8 works
// it out), CR, LF, the other C0 control characters and DEL written as \r, \n and \xNN, and the C1
// control characters (U+0080 to U+009F) as \u00NN. No line holds a control character raw.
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

// The escapes, byte by byte: in UTF-8 no byte below 0x80 is part of a longer sequence, and a C1
// control character is C2 followed by 80 to 9F.
std::string escaped(const std::string& text) {
  const std::string digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
    if (text[i] == '\r') {
      out += "\\r";
    } else if (text[i] == '\n') {
      out += "\\n";
    } else if (byte < 0x20U || byte == 0x7FU) {
      out += "\\x";
      out += digits.at(byte / 16U);
      out += digits.at(byte % 16U);
    } else if (byte == 0xC2U && next >= 0x80U && next <= 0x9FU) {
      out += "\\u00";
      out += digits.at(next / 16U);
      out += digits.at(next % 16U);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Whether a logged line holds a C0 or C1 control character or DEL as it is.
bool holdsRawControl(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 0x20U || byte == 0x7FU) return true;
    if (byte == 0xC2U && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80U &&
        static_cast<unsigned char>(line[i + 1]) <= 0x9FU)
      return true;
  }
  return false;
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
  for (const auto& line : lines) require(!holdsRawControl(line), "a raw control character", lines);
  require(peer.received() == "GET / HTTP/1.1\r\n\r\n", "the peer did not get the request");
  return 0;
}
