// One run of the tool, from logging start-up to the diagnostics.
//
// Failures: only in the exit code; every exception ends in -1.
#pragma once

#include "g3log/logworker.hpp"

namespace DiagnosticApp {

// Returns the exit code: 0 after a completed run, 1 after printing help, -1 when an exception
// ended the run (nothing printed or logged for it). The caller destroys the worker afterwards.
int runDiagnosticApp(int argc, const char* const argv[], g3::LogWorker* worker);

}  // namespace DiagnosticApp
