// The ports support asked the customer to probe, as given to the reader.
#pragma once

#include <optional>

namespace DiagnosticSummary {

struct AskedPorts {
  std::optional<int> sub;
  std::optional<int> req;
  // The ports were taken from a run, not given: the reply's command names both options, with a
  // placeholder for a port the run did not log.
  bool bothOptions = false;
};

}  // namespace DiagnosticSummary
