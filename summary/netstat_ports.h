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
};

// The lines whose local or foreign address ends in ":port"; at most limit and one more, which
// tells that there are more.
std::vector<PortLine> linesOfPort(std::string_view netstat, int port,
                                  std::size_t limit = std::string_view::npos - 1);

}  // namespace DiagnosticSummary
