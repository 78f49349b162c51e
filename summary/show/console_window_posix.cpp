#include <sys/ioctl.h>
#include <unistd.h>

#include "show/console_window.h"

namespace DiagnosticSummary {

std::optional<std::size_t> consoleColumns() {
  winsize size{};
  if (isatty(STDOUT_FILENO) == 0 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
      size.ws_col == 0)
    return std::nullopt;
  return size.ws_col;
}

void waitForKeyInOwnConsole() {}  // a terminal outlives the programs it runs

}  // namespace DiagnosticSummary
