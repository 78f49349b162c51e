// How long the tool's port probe waits, which the reader's replies tell the customer.
//
// Failures: none; constants only.
#pragma once

#include <chrono>

namespace DiagnosticApp {

// How long the probe waits for the connection and for the reply (docs/internals.md says why).
constexpr std::chrono::seconds kProbeConnectBound{5};
constexpr std::chrono::seconds kProbeReceiveBound{5};

}  // namespace DiagnosticApp
