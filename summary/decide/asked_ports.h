// The ports support asked the customer to probe, as given to the reader.
#pragma once

#include <optional>

namespace DiagnosticSummary {

struct AskedPorts {
  std::optional<int> sub;
  std::optional<int> req;
};

}  // namespace DiagnosticSummary
