#include <windows.h>

#include "tavrin/own_file.h"

namespace TavrinDesk {
namespace {

// Why the open file is not the tool's own; 0 when it is. The handle is the reparse point's own
// where there is one (FILE_FLAG_OPEN_REPARSE_POINT), so its attributes say so.
DWORD refusalOf(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return ERROR_BAD_FILE_TYPE;
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!GetFileInformationByHandle(file, &info)) return GetLastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    return ERROR_CANT_RESOLVE_FILENAME;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ERROR_BAD_FILE_TYPE;
  if (info.nNumberOfLinks > 1) return ERROR_TOO_MANY_LINKS;
  return 0;
}

}  // namespace

OwnFile openOwnFile(const std::wstring& path, OwnFileUse use) {
  OwnFile result;
  // Opened, never truncated (CREATE_ALWAYS and TRUNCATE_EXISTING would empty a link's target
  // before any check); shared for reading and writing like cmd's redirection.
  ScopedHandle<FileHandle> file(CreateFileW(
      path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) {
    result.errorCode = static_cast<int>(GetLastError());
    return result;
  }
  if (const DWORD refusal = refusalOf(file.get()); refusal != 0) {
    result.errorCode = static_cast<int>(refusal);
    result.refused = refusal == ERROR_BAD_FILE_TYPE || refusal == ERROR_CANT_RESOLVE_FILENAME ||
                     refusal == ERROR_TOO_MANY_LINKS;
    return result;
  }
  // Just opened, so at its start: the end of the file is set there.
  if (use == OwnFileUse::Replace && !SetEndOfFile(file.get())) {
    result.errorCode = static_cast<int>(GetLastError());
    return result;
  }
  result.file = std::move(file);
  return result;
}

}  // namespace TavrinDesk
