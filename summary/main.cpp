#include <iostream>

#include "console.h"
#include "summary_app.h"

int main(int argc, char* argv[]) {
  DiagnosticApp::useBinaryStandardOutput();
  return DiagnosticSummary::runSummary(argc, argv, std::cout, std::cerr);
}
