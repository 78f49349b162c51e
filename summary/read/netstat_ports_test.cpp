#include "read/netstat_ports.h"

#include <gtest/gtest.h>

namespace DiagnosticSummary {
namespace {

// As Windows' "netstat -a -o" prints it (names resolved, process ids last).
constexpr const char* kNetstat =
    "\r\n"
    "Active Connections\r\n"
    "\r\n"
    "  Proto  Local Address          Foreign Address        State           PID\r\n"
    "  TCP    0.0.0.0:135            DESKTOP-7Q:0           LISTENING       1052\r\n"
    "  TCP    127.0.0.1:49611        DESKTOP-7Q:0           LISTENING       4242\r\n"
    "  TCP    127.0.0.1:49611        kubernetes:50123       ESTABLISHED     4242\r\n"
    "  TCP    127.0.0.1:50123        kubernetes:49611       ESTABLISHED     7001\r\n"
    "  TCP    127.0.0.1:149611       DESKTOP-7Q:0           LISTENING       99\r\n"
    "  TCP    [::]:49612             DESKTOP-7Q:0           LISTENING       5150\r\n"
    "  UDP    0.0.0.0:49612          *:*                                    5151\r\n"
    "  TCP    127.0.0.1:49613        DESKTOP-7Q:0           LISTENING\r\n"
    " [svchost.exe]\r\n";

TEST(NetstatPorts, LinesOfAPortWithTheirProcessIds) {
  struct Case {
    int port;
    std::vector<PortLine> expected;
  };
  const Case cases[] = {
      {49611,
       {{"TCP    127.0.0.1:49611        DESKTOP-7Q:0           LISTENING       4242", 4242},
        {"TCP    127.0.0.1:49611        kubernetes:50123       ESTABLISHED     4242", 4242},
        {"TCP    127.0.0.1:50123        kubernetes:49611       ESTABLISHED     7001", 7001}}},
      {49612,
       {{"TCP    [::]:49612             DESKTOP-7Q:0           LISTENING       5150", 5150},
        {"UDP    0.0.0.0:49612          *:*                                    5151", 5151}}},
      // Wine's netstat prints no process id.
      {49613, {{"TCP    127.0.0.1:49613        DESKTOP-7Q:0           LISTENING", std::nullopt}}},
      {1, {}},
  };
  for (const auto& c : cases) {
    const auto lines = linesOfPort(kNetstat, c.port);
    ASSERT_EQ(lines.size(), c.expected.size()) << c.port;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].line, c.expected[i].line) << c.port;
      EXPECT_EQ(lines[i].pid, c.expected[i].pid) << c.port;
    }
  }
}

// A listening line is told by its columns: the port's own local address and a foreign address
// ending in ":0", in any language and code page (here German, in cp850: "ABH\x99REN").
TEST(NetstatPorts, ListeningLinesAndTheirProcesses) {
  const std::string german =
      "  Proto  Lokale Adresse         Remoteadresse          Status           PID\r\n"
      "  TCP    0.0.0.0:5001           DESKTOP-7Q:0           ABH\x99REN          2210\r\n"
      "  TCP    127.0.0.1:5001         DESKTOP-7Q:51234       WARTEND          0\r\n"
      "  TCP    127.0.0.1:51240        DESKTOP-7Q:5001        HERGESTELLT      8848\r\n"
      "  TCP    [::]:5001              [::]:0                 ABH\x99REN          2210\r\n"
      "  TCP    0.0.0.0:5002           DESKTOP-7Q:0           ABH\x99REN          4\r\n"
      "  UDP    0.0.0.0:5001           *:*                                    7000\r\n";
  const auto lines = linesOfPort(german, 5001);
  std::vector<bool> listening;
  listening.reserve(lines.size());
  for (const auto& line : lines) listening.push_back(line.listening);
  EXPECT_EQ(listening, (std::vector<bool>{true, false, false, true, false}));
  EXPECT_EQ(listeningPids(lines), (std::vector<std::uint64_t>{2210}));
  // The kernel (PID 4) holds ports for others: never a process to ask about.
  EXPECT_EQ(listeningPids(linesOfPort(german, 5002)), (std::vector<std::uint64_t>{}));
}

TEST(NetstatPorts, AnOverlongProcessIdIsNone) {
  const auto lines = linesOfPort("  TCP 0.0.0.0:5 x:0 LISTENING 123456789012\n", 5);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_FALSE(lines[0].pid);
}

}  // namespace
}  // namespace DiagnosticSummary
