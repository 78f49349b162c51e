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

// The lines whose local or foreign address ends in ":port".
std::vector<PortLine> linesOfPort(std::string_view netstat, int port);

}  // namespace DiagnosticSummary
