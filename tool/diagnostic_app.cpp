/*
 * Starts logging before it parses the options, then either prints the help or runs the requested
 * port probes and after them the diagnostics. One try block spans every step, so an exception
 * skips all that follow.
 */
#include "diagnostic_app.h"

#include <iostream>

#include "command_line.h"
#include "console.h"
#include "diagnosticlog/log_texts.h"
#include "diagnostics_run.h"
#include "port_probe.h"
#include "tavrin/log_startup.h"

namespace DiagnosticApp {

int runDiagnosticApp(int argc, const char* const argv[], g3::LogWorker* worker) {
  try {
    TavrinDesk::Log::startLogging(TavrinDesk::Log::getGuardedLogFolder(),
                                  std::wstring(LogTexts::kLogFileName.wideText()), worker);
    const auto description = makeOptionsDescription();
    const auto options = parseCommandLine(argc, argv, description);
    // Help wins over the port options: given both, nothing is probed.
    if (options.count(LogTexts::kHelpOption) != 0) {
      useBinaryStandardOutput();
      std::cout << description << "\n";
      std::cout.flush();
      return 1;
    }
    // The sub port first, whatever the order on the command line.
    if (options.count(LogTexts::kSubPortOption) != 0)
      rawTCPDiagnosticZMQCall(options[LogTexts::kSubPortOption].as<int>());
    // Independent of the sub port: both options give two probes, neither goes straight to the
    // diagnostics.
    if (options.count(LogTexts::kReqPortOption) != 0)
      rawTCPDiagnosticZMQCall(options[LogTexts::kReqPortOption].as<int>());
    runOfflineSyncProcessDiagnostics();
    return 0;
  } catch (...) {
    return -1;
  }
}

}  // namespace DiagnosticApp
