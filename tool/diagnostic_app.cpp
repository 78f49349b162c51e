#include "diagnostic_app.h"

#include <iostream>

#include "command_line.h"
#include "console.h"
#include "diagnostics_run.h"
#include "port_probe.h"
#include "tavrin/log_startup.h"

namespace DiagnosticApp {

int runDiagnosticApp(int argc, const char* const argv[], g3::LogWorker* worker) {
  try {
    TavrinDesk::Log::startLogging(TavrinDesk::Log::getLogFolder(), L"DiagnosticApp.log", worker);
    const auto description = makeOptionsDescription();
    const auto options = parseCommandLine(argc, argv, description);
    if (options.count("help") != 0) {
      useBinaryStandardOutput();
      std::cout << description << "\n";
      std::cout.flush();
      return 1;
    }
    // The sub port first, whatever the order on the command line.
    if (options.count("zmq_sub_port") != 0)
      rawTCPDiagnosticZMQCall(options["zmq_sub_port"].as<int>());
    if (options.count("zmq_req_port") != 0)
      rawTCPDiagnosticZMQCall(options["zmq_req_port"].as<int>());
    runOfflineSyncProcessDiagnostics();
    return 0;
  } catch (...) {
    return -1;
  }
}

}  // namespace DiagnosticApp
