// A console is told apart by GetConsoleMode, which fails on a file or a pipe.
#include <windows.h>

#include <algorithm>
#include <string>

#include "show/standard_stream.h"

namespace DiagnosticSummary {
namespace {

// Bytes converted per piece, and units per WriteConsoleW call (a console may refuse more).
constexpr std::size_t kConsolePiece = std::size_t{64} * 1024U;
constexpr std::size_t kConsoleUnits = 8192;

bool writeUnits(HANDLE console, std::wstring_view units) {
  while (!units.empty()) {
    std::size_t count = std::min(units.size(), kConsoleUnits);
    // A surrogate pair stays in one call.
    if (count < units.size() && units[count - 1] >= 0xD800 && units[count - 1] < 0xDC00) --count;
    DWORD written = 0;
    if (!WriteConsoleW(console, units.data(), static_cast<DWORD>(count), &written, nullptr) ||
        written == 0)
      return false;
    units.remove_prefix(std::min<std::size_t>(written, units.size()));
  }
  return true;
}

bool writeConsole(HANDLE console, std::string_view text) {
  std::wstring wide;
  while (!text.empty()) {
    std::string_view piece = text.substr(0, kConsolePiece);
    if (piece.size() < text.size() && wholeUtf8Length(piece) != 0)
      piece = piece.substr(0, wholeUtf8Length(piece));
    // UTF-16 never needs more units than UTF-8 has bytes; bytes that are no UTF-8 become U+FFFD.
    wide.resize(piece.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()),
                                          wide.data(), static_cast<int>(wide.size()));
    if (!writeUnits(console,
                    std::wstring_view(wide.data(), static_cast<std::size_t>(std::max(units, 0)))))
      return false;
    text.remove_prefix(piece.size());
  }
  return true;
}

bool writeBytes(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1U << 30U));
    if (!WriteFile(file, text.data(), count, &written, nullptr) || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool writeStandard(StandardStream stream, std::string_view text) {
  if (text.empty()) return true;
  HANDLE handle =
      GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) ? writeConsole(handle, text) : writeBytes(handle, text);
}

std::size_t readStandardInput(char* buffer, std::size_t size) {
  DWORD got = 0;
  const auto count = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30U));
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, count, &got, nullptr)) return 0;
  return got;
}

// A closed pipe is an error of WriteFile on Windows; there is no signal to ignore.
void keepRunningOnClosedPipe() {}

}  // namespace DiagnosticSummary
