#include "command_runner_test_programs.h"

namespace DiagnosticApp {
namespace testing {

// Found on PATH with the ".exe" of the Windows name dropped.
ProgramCall printHi() { return {"echo.exe", {"hi"}}; }
const char* const kPrintedHi = "hi\n";
ProgramCall makeFolder() { return {"mkdir", {}}; }
// The words of a command have no blanks: the shell's ${IFS} stands for them.
ProgramCall neverEnding() { return {"sh", {"-c", "echo${IFS}started;exec${IFS}sleep${IFS}600"}}; }
const char* const kPrintedStarted = "started\n";
ProgramCall flooding() {
  return {"sh", {"-c", "head${IFS}-c${IFS}314572800${IFS}/dev/zero;exec${IFS}sleep${IFS}600"}};
}
const int kMissingFolderCode = 2;     // ENOENT
const int kInvalidArgumentCode = 22;  // EINVAL
int makeLink(const std::filesystem::path& target, const std::filesystem::path& path) {
  std::filesystem::create_symlink(target, path);
  return 40;  // ELOOP
}

}  // namespace testing
}  // namespace DiagnosticApp
