#include "command_interpreter_test_programs.h"

namespace DiagnosticApp {
namespace testing {

// Found on PATH with the ".exe" of the Windows name dropped.
const char* const kPrintHi = "echo.exe hi";
const char* const kPrintedHi = "hi\n";
const char* const kMakeFolder = "mkdir";

}  // namespace testing
}  // namespace DiagnosticApp
