/*
 * Runs the program in one of two modes. With the reading option as its sole argument it answers
 * requests over standard input and output and returns that result at once. Otherwise it runs the
 * summary on UTF-8 arguments, waits for a key and returns the summary's code.
 */
#include <ostream>
#include <string>
#include <vector>

#include "given/reading_child.h"
#include "given/reading_service.h"
#include "show/arguments.h"
#include "show/console_size.h"
#include "show/console_window.h"
#include "show/standard_stream.h"
#include "show/summary_app.h"

int main(int argc, char* argv[]) {
  using DiagnosticSummary::StandardStream;
  using DiagnosticSummary::StandardStreamBuffer;
  const std::vector<std::string> arguments = DiagnosticSummary::utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  // The pointers borrow from arguments, which must stay alive and unchanged until runSummary
  // returns.
  for (const auto& argument : arguments) pointers.push_back(argument.c_str());
  DiagnosticSummary::keepRunningOnClosedPipe();
  if (argc == 2 && argv[1] == DiagnosticSummary::kReadingProcessOption) {
    return DiagnosticSummary::serveReadingRequests(
        DiagnosticSummary::readStandardInput, [](std::string_view bytes) {
          return DiagnosticSummary::writeStandard(StandardStream::output, bytes);
        });
  }
  int code = 0;
  {
    // Each buffer is declared before its stream, so it outlives the stream that points to it.
    StandardStreamBuffer outBuffer(StandardStream::output);
    StandardStreamBuffer errBuffer(StandardStream::error);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    err << std::unitbuf;  // each message at once, as std::cerr
    code = DiagnosticSummary::runSummary(static_cast<int>(pointers.size()), pointers.data(), out,
                                         err, DiagnosticSummary::ownProgram(),
                                         DiagnosticSummary::consoleColumns(StandardStream::output));
  }  // everything written before a wait for a key
  DiagnosticSummary::waitForKeyInOwnConsole();
  return code;
}
