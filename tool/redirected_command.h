// The one form of command line the tool's network commands have:
//   PROGRAM ARGS > "PATH"   (the blank before ">" is optional)
//
// Failures: none; a line of another form gives no words or no path.
#pragma once

#include <string>
#include <vector>

namespace DiagnosticApp {

struct RedirectedCommand {
  std::vector<std::string> words;  // the program, then its arguments
  std::string outputPath;          // as written; empty when the line has no redirection
};

// Splits a command line of that form. The words are split at blanks; the path is everything
// between the first and the last double quote after ">", so quotes inside it survive, and nothing
// in it (backslashes, "%", "$") is interpreted.
RedirectedCommand parseRedirectedCommand(const std::string& line);

}  // namespace DiagnosticApp
