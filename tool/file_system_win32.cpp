#include <windows.h>

#include <array>

#include "file_system.h"
#include "tavrin/handle_kinds_win32.h"

namespace DiagnosticApp {
namespace {

constexpr std::size_t kProgramPathBufferUnits = 570;
// Two units fewer than the buffer, so the text in it always stays terminated.
constexpr DWORD kProgramPathSizeGiven = 568;

}  // namespace

std::optional<std::wstring> getProgramPath() {
  std::array<wchar_t, kProgramPathBufferUnits> buffer{};
  // Zero means failure; a path too long for the size given is cut and still returns a nonzero
  // count.
  if (GetModuleFileNameW(nullptr, buffer.data(), kProgramPathSizeGiven) == 0) return std::nullopt;
  return std::wstring(buffer.data());
}

bool isFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FolderEntries enumerateFolderEntries(const std::wstring& pattern) {
  FolderEntries result;
  WIN32_FIND_DATAW data{};
  const TavrinDesk::ScopedHandle<TavrinDesk::FindHandle> find(
      FindFirstFileW(pattern.c_str(), &data));
  if (!find.valid()) {
    result.errorCode = static_cast<int>(GetLastError());
    return result;
  }
  result.opened = true;
  do {
    result.names.emplace_back(data.cFileName);
  } while (FindNextFileW(find.get(), &data) != 0);
  if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES)
    result.partWayErrorCode = static_cast<int>(code);
  return result;
}

}  // namespace DiagnosticApp
