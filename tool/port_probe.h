// Probe of a local TCP port: connect to 127.0.0.1, send a minimal HTTP request, log the first
// reply chunk.
//
// Failures: logged with the system's code; the result is then 1.
#pragma once

namespace DiagnosticApp {

// Logs every step at Warning level; the reply on one line, its control characters escaped. Only
// the low 16 bits of the port reach the network and the log shows the full value (the command
// line gives only 0 to 65535). Returns 0 when a reply was received and logged, 1 after a failure.
int rawTCPDiagnosticZMQCall(int port);

}  // namespace DiagnosticApp
