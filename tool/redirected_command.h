// The one form of command line the tool hands to its command interpreter:
//   PROGRAM ARGS > "PATH"   (the blank before ">" is optional)
#pragma once

#include <string>
#include <vector>

namespace DiagnosticApp {

struct RedirectedCommand {
  std::vector<std::string> words;  // the program, then its arguments
  std::string outputPath;          // empty when the line has no redirection
};

// Splits a command line of that form. The path is everything between the first and the last
// double quote after ">", so quotes inside it survive; backslashes in it become "/".
RedirectedCommand parseRedirectedCommand(const std::string& line);

}  // namespace DiagnosticApp
