#include "command_interpreter_test_programs.h"

namespace DiagnosticApp {
namespace testing {

// Found on PATH with the ".exe" of the Windows name dropped.
const char* const kPrintHi = "echo.exe hi";
const char* const kPrintedHi = "hi\n";
const char* const kMakeFolder = "mkdir";
// The words of a line have no blanks: the shell's ${IFS} stands for them.
std::string neverEndingCommand() { return "sh -c echo${IFS}started;exec${IFS}sleep${IFS}600"; }
const char* const kPrintedStarted = "started\n";
std::string floodingCommand() {
  return "sh -c head${IFS}-c${IFS}314572800${IFS}/dev/zero;exec${IFS}sleep${IFS}600";
}
const int kMissingFolderCode = 2;  // ENOENT
int makeLink(const std::filesystem::path& target, const std::filesystem::path& path) {
  std::filesystem::create_symlink(target, path);
  return 40;  // ELOOP
}

}  // namespace testing
}  // namespace DiagnosticApp
