#include <filesystem>

#include "command_interpreter_test_programs.h"
#include "file_system.h"
#include "tavrin/testing/utf8_path.h"

namespace DiagnosticApp {
namespace testing {

// cmd.exe from the system folder, named without its ".exe" as the tool names netsh.
const char* const kPrintHi = "cmd /c echo hi";
const char* const kPrintedHi = "hi\r\n";
const char* const kMakeFolder = "cmd /c mkdir";
// Built beside the tests; cmd starts it, so ending the command must end cmd's child too.
std::string neverEndingCommand() {
  const auto self = getProgramPath();
  const auto folder = std::filesystem::path(self.value_or(L"")).parent_path();
  return "cmd /c " + TavrinDesk::testing::utf8Text(folder / "never_ending_writer.exe");
}
const char* const kPrintedStarted = "started\r\n";

}  // namespace testing
}  // namespace DiagnosticApp
