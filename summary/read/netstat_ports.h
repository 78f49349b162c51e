// The lines of netstat2.log ("netstat -a -o") that name a port, with their process ids.
//
// Failures: none but memory's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

struct PortLine {
  std::string line;                  // as netstat printed it, without its leading blanks
  std::optional<std::uint64_t> pid;  // its last column, when that is a number
  // A TCP line whose local address is the port's and whose foreign address ends in ":0": told by
  // its columns, since Windows translates the state column ("ABHÖREN") into the console's code
  // page.
  bool listening = false;
};

// The lines whose local or foreign address ends in ":port"; at most limit and one more, which
// tells that there are more.
std::vector<PortLine> linesOfPort(std::string_view netstat, int port,
                                  std::size_t limit = std::string_view::npos - 1);

// The process ids of the listening lines, each once, in their order; never 0 (the idle process,
// which netstat names for TIME_WAIT) or 4 (the kernel, which holds ports for others).
std::vector<std::uint64_t> listeningPids(const std::vector<PortLine>& lines);

}  // namespace DiagnosticSummary
