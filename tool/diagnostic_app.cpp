#include "diagnostic_app.h"

#include <iostream>

#include "command_line.h"
#include "console.h"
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
    return 0;
  } catch (...) {
    return -1;
  }
}

}  // namespace DiagnosticApp
