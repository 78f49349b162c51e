#include "port_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port_probe_test_codes.h"
#include "tavrin/testing/collecting_sink.h"
#include "tavrin/text_conversion.h"
#include "testing/loopback_peer.h"

namespace DiagnosticApp {
namespace {

using testing::LoopbackPeer;

const std::string kPrefix = "rawTCPDiagnosticZMQCall ";
const std::string kRequest = "GET / HTTP/1.1\r\n\r\n";

struct ProbeRun {
  int result;
  std::vector<std::string> lines;
};

// Runs the probe with a collecting logger; every line must be a Warning.
ProbeRun probe(int port) {
  TavrinDesk::testing::LogCollector collector;
  ProbeRun run{rawTCPDiagnosticZMQCall(port), {}};
  for (const auto& message : collector.finish()) {
    EXPECT_EQ(message._level.value, WARNING.value) << message.message();
    run.lines.push_back(message.message());
  }
  return run;
}

std::vector<std::string> withPrefix(const std::vector<std::string>& texts) {
  std::vector<std::string> lines;
  for (const auto& text : texts) lines.push_back(kPrefix + text);
  return lines;
}

std::vector<std::string> refusedLines() {
  return withPrefix({"Initialising Winsock...", "Initialised", "Socket created.",
                     "connect error : " + std::to_string(testing::kConnectionRefusedCode)});
}

std::vector<std::string> replyLines(int port, const std::string& reply) {
  return withPrefix({"Initialising Winsock...", "Initialised", "Socket created.",
                     "Connected to 127.0.0.1:" + std::to_string(port), "Data Send",
                     "Reply received", "Server resp" + reply});
}

// What the log shows for reply bytes: they pass through this system's UTF-8 decoding, which
// replaces what is not valid.
std::string replaced(const std::string& bytes) {
  return TavrinDesk::wideToUtf8(TavrinDesk::utf8ToWide(bytes.c_str()));
}

std::string alphabet(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST(PortProbe, NothingListeningLogsRefusal) {
  const auto run = probe(testing::unusedLoopbackPort());
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.lines, refusedLines());
}

TEST(PortProbe, LogsFirstReplyChunk) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::string logged;
  };
  const std::string big = alphabet(3000);
  const std::string invalid = "ok\xFF\xFE\xC3(\xED\xA0\x80\x01\x7F\x80";
  const Case cases[] = {
      {"closes without sending", {}, ""},
      {"answers in pieces", {"first piece|", "second piece"}, "first piece|"},
      {"NUL in reply", {std::string("before\0after", 12)}, "before"},
      {"CR LF in reply",
       {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
       "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
      {"UTF-8 reply", {"caf\xC3\xA9"}, "caf\xC3\xA9"},
      {"invalid UTF-8 and binary", {invalid}, replaced(invalid)},
      // The receive keeps one byte of the 2000-byte buffer for the terminating NUL.
      {"more than the buffer", {big}, big.substr(0, 1999)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackPeer peer(c.pieces);
    const auto run = probe(peer.port());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.lines, replyLines(peer.port(), c.logged));
    EXPECT_EQ(peer.received(), kRequest);  // exactly these 18 bytes, no NUL
  }
}

TEST(PortProbe, PortAboveRangeUsesLow16BitsAndLogsFullNumber) {
  LoopbackPeer peer({"reached"});
  const int port = peer.port() + 65536;
  const auto run = probe(port);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.lines, replyLines(port, "reached"));
  EXPECT_EQ(peer.received(), kRequest);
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

// Each hostile peer costs the probe its documented lines and result; a probe of a well-behaved
// peer right after it still runs its whole course.
TEST(PortProbe, HostilePeersEndWithTheirLinesAndTheNextProbeRuns) {
  using BreakOff = LoopbackPeer::BreakOff;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<LoopbackPeer>()> makePeer;
    int result;
    std::function<std::vector<std::string>(int port)> lines;
    std::string requestSeen;  // what the peer read of the request
  };
  const int resetResult = testing::kConnectionResetCode != 0 ? 1 : 0;
  const Case cases[] = {
      {"resets the connection once it is requested",
       [] { return std::make_unique<LoopbackPeer>(BreakOff::ResetOnceRequested); }, resetResult,
       resetLines, kRequest},
      {"closes while the request comes in",
       [] { return std::make_unique<LoopbackPeer>(BreakOff::CloseMidRequest); }, resetResult,
       resetLines, "GET "},
      {"accepts and never sends",
       [] { return std::make_unique<LoopbackPeer>(std::vector<std::string>{}, true); }, 1,
       [](int port) { return failedReceiveLines(port, testing::kTimedOutCode); }, kRequest},
      {"drips one byte at a time",
       [] {
         return std::make_unique<LoopbackPeer>(std::vector<std::string>{"H", "T", "T", "P"});
       },
       0, [](int port) { return replyLines(port, "H"); }, kRequest},
      {"drips a character split in two",
       [] {
         return std::make_unique<LoopbackPeer>(std::vector<std::string>{"\xC3", "\xA9"});
       },
       0, [](int port) { return replyLines(port, replaced("\xC3")); }, kRequest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hostile = c.makePeer();
    LoopbackPeer friendly({"still here"});
    TavrinDesk::testing::LogCollector collector;
    EXPECT_EQ(rawTCPDiagnosticZMQCall(hostile->port()), c.result);
    EXPECT_EQ(rawTCPDiagnosticZMQCall(friendly.port()), 0);
    auto expected = c.lines(hostile->port());
    for (const auto& line : replyLines(friendly.port(), "still here")) expected.push_back(line);
    EXPECT_EQ(collector.finishTexts(), expected);
    EXPECT_EQ(hostile->received(), c.requestSeen);
  }
}

TEST(PortProbe, TwoProbesGiveTwoCompleteSequences) {
  LoopbackPeer peer({"second"});
  TavrinDesk::testing::LogCollector collector;
  const int refusedPort = testing::unusedLoopbackPort();
  EXPECT_EQ(rawTCPDiagnosticZMQCall(refusedPort), 1);
  EXPECT_EQ(rawTCPDiagnosticZMQCall(peer.port()), 0);
  auto expected = refusedLines();
  for (const auto& line : replyLines(peer.port(), "second")) expected.push_back(line);
  EXPECT_EQ(collector.finishTexts(), expected);
}

}  // namespace
}  // namespace DiagnosticApp
