#include "port_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port_probe_test_codes.h"
#include "tavrin/testing/collecting_sink.h"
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
  const Case cases[] = {
      {"closes without sending", {}, ""},
      {"answers in pieces", {"first piece|", "second piece"}, "first piece|"},
      {"NUL in reply", {std::string("before\0after", 12)}, "before"},
      {"CR LF in reply",
       {"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
       "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
      {"UTF-8 reply", {"caf\xC3\xA9"}, "caf\xC3\xA9"},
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

TEST(PortProbe, SilentPeerEndsWithReceiveTimeout) {
  LoopbackPeer peer({}, /*holdOpen=*/true);
  const auto run = probe(peer.port());
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.lines,
            withPrefix({"Initialising Winsock...", "Initialised", "Socket created.",
                        "Connected to 127.0.0.1:" + std::to_string(peer.port()), "Data Send",
                        "recv failed : " + std::to_string(testing::kTimedOutCode)}));
  EXPECT_EQ(peer.received(), kRequest);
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
