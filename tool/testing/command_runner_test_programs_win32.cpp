#include <filesystem>

#include "command_runner_test_programs.h"
#include "file_system.h"
#include "tavrin/testing/utf8_path.h"

namespace DiagnosticApp {
namespace testing {

// cmd.exe from the system folder, named without its ".exe" as the tool names netsh.
ProgramCall printHi() { return {"cmd", {"/c", "echo", "hi"}}; }
const char* const kPrintedHi = "hi\r\n";
ProgramCall makeFolder() { return {"cmd", {"/c", "mkdir"}}; }
namespace {
// A program built beside the tests, started by cmd, so that ending the command must end cmd's
// child too.
ProgramCall besideTheTests(const char* program) {
  const auto self = getProgramPath();
  const auto folder = std::filesystem::path(self.value_or(L"")).parent_path();
  return {"cmd", {"/c", TavrinDesk::testing::utf8Text(folder / program)}};
}
}  // namespace

ProgramCall neverEnding() { return besideTheTests("never_ending_writer.exe"); }
const char* const kPrintedStarted = "started\r\n";
ProgramCall flooding() { return besideTheTests("flooding_writer.exe"); }
const int kMissingFolderCode = 3;     // ERROR_PATH_NOT_FOUND
const int kInvalidArgumentCode = 87;  // ERROR_INVALID_PARAMETER
int makeLink(const std::filesystem::path& target, const std::filesystem::path& path) {
  std::filesystem::create_hard_link(target, path);
  return 1142;  // ERROR_TOO_MANY_LINKS
}

}  // namespace testing
}  // namespace DiagnosticApp
