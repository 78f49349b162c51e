#include "diagnostic_app.h"
#include "library_search.h"

int main(int argc, char* argv[]) {
  // First, before anything loads a library by name.
  DiagnosticApp::limitLibrarySearchToSystemFolder();
  auto worker = g3::LogWorker::createLogWorker();
  const int exitCode = DiagnosticApp::runDiagnosticApp(argc, argv, worker.get());
  worker.reset();  // writes every queued log line before the process ends
  return exitCode;
}
