#include <windows.h>

#include "show/console_window.h"

namespace DiagnosticSummary {

void waitForKeyInOwnConsole() {
  // 1: this process alone; a Command Prompt's console also lists cmd.exe.
  DWORD processes[2] = {};
  if (GetConsoleProcessList(processes, 2) != 1) return;
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(output, &mode) || !GetConsoleMode(input, &mode)) return;
  const wchar_t prompt[] = L"\nPress any key to close this window.";
  DWORD written = 0;
  WriteConsoleW(output, prompt, static_cast<DWORD>(sizeof prompt / sizeof prompt[0] - 1), &written,
                nullptr);
  // Only a key pressed from now on: not one typed while the report was written.
  FlushConsoleInputBuffer(input);
  INPUT_RECORD record{};
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

}  // namespace DiagnosticSummary
