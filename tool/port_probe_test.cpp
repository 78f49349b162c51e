#include "port_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tavrin/testing/collecting_sink.h"
#include "testing/loopback_peer.h"
#include "testing/port_probe_test_codes.h"

namespace DiagnosticApp {
namespace {

using testing::LoopbackPeer;

const std::string kPrefix = "rawTCPDiagnosticZMQCall ";
const std::string kRequest = "GET / HTTP/1.1\r\n\r\n";
// U+FFFD in UTF-8: what the log shows for each broken piece of a reply.
const std::string kReplacement = "\xEF\xBF\xBD";

struct ProbeRun {
  std::vector<int> results;
  std::vector<std::string> lines;
};

// Probes the ports in turn with a collecting logger; every line must be a Warning.
ProbeRun probe(const std::vector<int>& ports) {
  TavrinDesk::testing::LogCollector collector;
  ProbeRun run;
  for (const int port : ports) run.results.push_back(rawTCPDiagnosticZMQCall(port));
  for (const auto& message : collector.finish()) {
    EXPECT_EQ(message._level.value, WARNING.value) << message.message();
    run.lines.push_back(message.message());
  }
  return run;
}

std::vector<std::string> withPrefix(const std::vector<std::string>& texts) {
  std::vector<std::string> lines;
  lines.reserve(texts.size());
  for (const auto& text : texts) lines.push_back(kPrefix + text);
  return lines;
}

std::vector<std::string> refusedLines(int) {
  return withPrefix({"Initialising Winsock...", "Initialised", "Socket created.",
                     "connect error : " + std::to_string(testing::kConnectionRefusedCode)});
}

std::vector<std::string> replyLines(int port, const std::string& reply) {
  return withPrefix({"Initialising Winsock...", "Initialised", "Socket created.",
                     "Connected to 127.0.0.1:" + std::to_string(port), "Data Send",
                     "Reply received", "Server resp" + reply});
}

std::vector<std::string> failedReceiveLines(int port, int code) {
  return withPrefix({"Initialising Winsock...", "Initialised", "Socket created.",
                     "Connected to 127.0.0.1:" + std::to_string(port), "Data Send",
                     "recv failed : " + std::to_string(code)});
}

std::vector<std::string> resetLines(int port) {
  return testing::kConnectionResetCode != 0
             ? failedReceiveLines(port, testing::kConnectionResetCode)
             : replyLines(port, "");
}

std::string alphabet(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST(PortProbe, LogsFirstReplyChunk) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string logged;
  };
  const std::string big = alphabet(3000);
  const Case cases[] = {
      {"closes without sending", {}, ""},
      {"answers in pieces", {"first piece|", "second piece"}, "first piece|"},
      {"drips one byte at a time", {"H", "T", "T", "P"}, "H"},
      {"NUL in reply", {std::string("before\0after", 12)}, "before"},
      // A reply stays on its line: control characters are written escaped.
      {"CR LF in reply",
       {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
       R"(HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n)"},
      {"forged log line",
       {"ok\r\n- 2099-01-01 00:00:00.000 UTC (2099-01-01 00:00:00.000) [       1] Warning: "
        "OfflineSyncProcess::readExeParentDirectory path selected: C:\\Forged\n"},
       R"(ok\r\n- 2099-01-01 00:00:00.000 UTC (2099-01-01 00:00:00.000) [       1] Warning: )"
       R"(OfflineSyncProcess::readExeParentDirectory path selected: C:\Forged\n)"},
      {"terminal escape sequences, tab, DEL",
       {"\x1B]0;title\x07\x1B[31mred\x1B[0m\tend\x7F\x1F~"},
       R"(\x1B]0;title\x07\x1B[31mred\x1B[0m\x09end\x7F\x1F~)"},
      // C1 controls as UTF-8 (CSI, OSC, ST, the first and the last) are escaped too; U+00A0 is
      // the first character after them.
      {"C1 control characters",
       {"\xC2\x9B"
        "31m\xC2\x9D"
        "0;t\xC2\x9C\xC2\x80\xC2\x9F\xC2\xA0"},
       R"(\u009B31m\u009D0;t\u009C\u0080\u009F)"
       "\xC2\xA0"},
      // A byte 0x80 to 0x9F alone is no UTF-8: it is logged as U+FFFD, never raw.
      {"C1 bytes on their own", {"a\x9B[2Jb\x85"}, "a" + kReplacement + "[2Jb" + kReplacement},
      {"UTF-8 reply", {"caf\xC3\xA9"}, "caf\xC3\xA9"},
      // Each broken piece becomes one U+FFFD: FF, FE, C3 (cut short by "("), ED A0 (a surrogate's
      // start), 80.
      {"invalid UTF-8 and binary",
       {"ok\xFF\xFE\xC3(\xED\xA0\x80\x01\x7F\x80"},
       "ok" + kReplacement + kReplacement + kReplacement + "(" + kReplacement + kReplacement +
           R"(\x01\x7F)" + kReplacement},
      {"drips a character split in two", {"\xC3", "\xA9"}, kReplacement},
      // The receive keeps one byte of the 2000-byte buffer for the terminating NUL.
      {"more than the buffer", {big}, big.substr(0, 1999)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackPeer peer(c.pieces);
    const auto run = probe({peer.port()});
    EXPECT_EQ(run.results, std::vector<int>{0});
    EXPECT_EQ(run.lines, replyLines(peer.port(), c.logged));
    EXPECT_EQ(peer.received(), kRequest);  // exactly these 18 bytes, no NUL
  }
}

TEST(PortProbe, PortAboveRangeUsesLow16BitsAndLogsFullNumber) {
  LoopbackPeer peer({"reached"});
  const int port = peer.port() + 65536;
  const auto run = probe({port});
  EXPECT_EQ(run.results, std::vector<int>{0});
  EXPECT_EQ(run.lines, replyLines(port, "reached"));
  EXPECT_EQ(peer.received(), kRequest);
}

// Each failing peer (or none) costs the probe its documented lines and result; a probe of a
// well-behaved peer right after it still runs its whole course.
TEST(PortProbe, FailuresEndWithTheirLinesAndTheNextProbeRuns) {
  using BreakOff = LoopbackPeer::BreakOff;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<LoopbackPeer>()> makePeer;  // none: nothing listens
    int result;
    std::function<std::vector<std::string>(int port)> lines;
    std::string requestSeen;  // what the peer read of the request
  };
  const int resetResult = testing::kConnectionResetCode != 0 ? 1 : 0;
  const Case cases[] = {
      {"nothing listens", nullptr, 1, refusedLines, ""},
      {"resets the connection once it is requested",
       [] { return std::make_unique<LoopbackPeer>(BreakOff::ResetOnceRequested); }, resetResult,
       resetLines, kRequest},
      {"closes while the request comes in",
       [] { return std::make_unique<LoopbackPeer>(BreakOff::CloseMidRequest); }, resetResult,
       resetLines, "GET "},
      {"accepts and never sends",
       [] { return std::make_unique<LoopbackPeer>(std::vector<std::string>{}, true); }, 1,
       [](int port) { return failedReceiveLines(port, testing::kTimedOutCode); }, kRequest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackPeer friendly({"still here"});
    const auto failing = c.makePeer ? c.makePeer() : nullptr;
    const testing::ClosedLoopbackPort closed;
    const int port = failing ? failing->port() : closed.port();
    const auto run = probe({port, friendly.port()});
    EXPECT_EQ(run.results, (std::vector<int>{c.result, 0}));
    auto expected = c.lines(port);
    for (const auto& line : replyLines(friendly.port(), "still here")) expected.push_back(line);
    EXPECT_EQ(run.lines, expected);
    if (failing) {
      EXPECT_EQ(failing->received(), c.requestSeen);
    }
  }
}

}  // namespace
}  // namespace DiagnosticApp
