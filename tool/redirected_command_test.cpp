#include "redirected_command.h"

#include <gtest/gtest.h>

namespace DiagnosticApp {
namespace {

TEST(RedirectedCommand, SplitsTheToolsCommandLines) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
    std::string path;
  };
  const Case cases[] = {
      {"netstat.exe -r > \"/tmp/logs\\netstat1.log\"",
       {"netstat.exe", "-r"},
       "/tmp/logs/netstat1.log"},
      {"netstat.exe -a -o > \"/l\\netstat2.log\"", {"netstat.exe", "-a", "-o"}, "/l/netstat2.log"},
      {"netsh firewall show config> \"/l\\netstat4.log\"",
       {"netsh", "firewall", "show", "config"},
       "/l/netstat4.log"},
      // Quotes, $(...), backquotes, ; and & in the folder are plain characters of the path.
      {"netstat.exe -r > \"/t/a\"b $(id) `id`;x&y\\netstat1.log\"",
       {"netstat.exe", "-r"},
       "/t/a\"b $(id) `id`;x&y/netstat1.log"},
      {"netstat.exe -r", {"netstat.exe", "-r"}, ""},
      {"", {}, ""},
  };
  for (const auto& c : cases) {
    const RedirectedCommand command = parseRedirectedCommand(c.line);
    EXPECT_EQ(command.words, c.words) << c.line;
    EXPECT_EQ(command.outputPath, c.path) << c.line;
  }
}

}  // namespace
}  // namespace DiagnosticApp
