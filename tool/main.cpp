#include "diagnostic_app.h"

int main(int argc, char* argv[]) {
  auto worker = g3::LogWorker::createLogWorker();
  const int exitCode = DiagnosticApp::runDiagnosticApp(argc, argv, worker.get());
  worker.reset();  // writes every queued log line before the process ends
  return exitCode;
}
