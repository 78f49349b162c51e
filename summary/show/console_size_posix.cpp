/*
 * Asks the terminal behind a stream for its width.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "show/console_size.h"

namespace DiagnosticSummary {

std::optional<std::size_t> consoleColumns(StandardStream stream) {
  const int descriptor = stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
  if (isatty(descriptor) == 0) return std::nullopt;
  winsize size{};
  // A terminal can report 0 columns, which counts as unreadable too.
  if (ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

}  // namespace DiagnosticSummary
