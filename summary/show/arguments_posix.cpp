#include "show/arguments.h"

namespace DiagnosticSummary {

// The bytes as given: file names here are bytes, and UTF-8 where the user's locale is.
std::vector<std::string> utf8Arguments(int argc, const char* const argv[]) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace DiagnosticSummary
