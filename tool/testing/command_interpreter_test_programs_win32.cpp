#include "command_interpreter_test_programs.h"

namespace DiagnosticApp {
namespace testing {

// cmd.exe from the system folder, named without its ".exe" as the tool names netsh.
const char* const kPrintHi = "cmd /c echo hi";
const char* const kPrintedHi = "hi\r\n";
const char* const kMakeFolder = "cmd /c mkdir";

}  // namespace testing
}  // namespace DiagnosticApp
