// The main diagnostic step: lists the client's program folders into the log and saves the
// machine's network state beside the log.
//
// Failures: system failures are logged or ignored and the run goes on; exceptions (from
// building a command line, say) reach the caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace DiagnosticApp {

void runOfflineSyncProcessDiagnostics();

// The four network-state command lines in the order they run, each writing into a file of the
// folder that logFolder gives when asked for that line (the run passes getLogFolder).
std::vector<std::string> networkStateCommandLines(const std::function<std::wstring()>& logFolder);

}  // namespace DiagnosticApp
