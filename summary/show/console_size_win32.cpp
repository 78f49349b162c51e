// A console is told apart by GetConsoleMode, which fails on a file or a pipe.
#include <windows.h>

#include "show/console_size.h"

namespace DiagnosticSummary {

std::optional<std::size_t> consoleColumns(StandardStream stream) {
  HANDLE handle =
      GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
    return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(handle, &info) || info.srWindow.Right <= info.srWindow.Left)
    return 80;
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace DiagnosticSummary
