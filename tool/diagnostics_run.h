// The main diagnostic step: lists the client's program folders into the log and saves the
// machine's network state beside the log.
#pragma once

namespace DiagnosticApp {

void runOfflineSyncProcessDiagnostics();

}  // namespace DiagnosticApp
