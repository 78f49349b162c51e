// Probe of a local TCP port: connect to 127.0.0.1, send a minimal HTTP request, log the first
// reply chunk.
//
// Failures: logged with the system's code; the result is then 1.
#pragma once

#include <chrono>

namespace DiagnosticApp {

// How long the probe waits for the connection and for the reply (docs/internals.md says why).
constexpr std::chrono::seconds kProbeConnectBound{5};
constexpr std::chrono::seconds kProbeReceiveBound{5};

// Logs every step at Warning level; the reply on one line, its control characters escaped. Only
// the low 16 bits of the port reach the network and the log shows the full value (the command
// line gives only 0 to 65535). Returns 0 when a reply was received and logged, 1 after a failure.
int rawTCPDiagnosticZMQCall(int port);

}  // namespace DiagnosticApp
