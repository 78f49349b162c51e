#include <windows.h>

#include <string>
#include <vector>

#include "tavrin/handle_kinds_win32.h"
#include "tavrin/own_file.h"
#include "tavrin/path.h"

namespace TavrinDesk {
namespace {

using Handle = ScopedHandle<KernelObject>;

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

// A folder, opened through whatever link lies there, so that its final path shows where it is.
// Without FILE_SHARE_DELETE, and with an access to its content (opens for attributes alone skip
// the sharing check): while the tool holds it, nobody can rename it or put a link in its place.
Handle openFolder(const std::wstring& path) {
  return Handle(CreateFileW(path.empty() ? L"." : path.c_str(),
                            FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Why a folder could not be opened: a missing one is a missing folder on the way to the file, as
// opening the file through it would have said.
DWORD folderOpenError() {
  const DWORD code = GetLastError();
  return code == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : code;
}

// Where the open handle really is: its final path ("\\?\C:\..."), through every link, junction
// and, under Wine, Unix symbolic link. Empty when the system cannot tell.
std::wstring finalPathOf(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length);  // the length needed, the terminating null included
  }
  return std::wstring();
}

// The name appended to a final path.
std::wstring below(std::wstring path, const std::wstring& name) {
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path + name;
}

// Whether the handle's final path is the one expected: names compare without case, as Windows
// finds them.
bool isAt(HANDLE handle, const std::wstring& expected) {
  const std::wstring actual = finalPathOf(handle);
  return !actual.empty() &&
         CompareStringOrdinal(actual.c_str(), static_cast<int>(actual.size()), expected.c_str(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

// The file itself, opened without following a reparse point, never created through a link: an
// existing one is opened, a missing one created only where none is (CREATE_NEW, which under Wine
// also fails on a Unix link to nothing instead of creating its target). Shared for reading and
// writing like cmd's redirection.
Handle openFile(const std::wstring& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (const DWORD disposition : {OPEN_EXISTING, CREATE_NEW}) {
      Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
      if (file.valid()) return file;
      const DWORD code = GetLastError();
      // Missing: create it; created by another process meanwhile: open it again.
      if (!(disposition == OPEN_EXISTING && code == ERROR_FILE_NOT_FOUND) &&
          !(disposition == CREATE_NEW && code == ERROR_FILE_EXISTS)) {
        SetLastError(code);
        return file;
      }
    }
  }
  return Handle();
}

}  // namespace

OwnFile openOwnFile(const GuardedPath& path, OwnFileUse use) {
  OwnFile result;
  const auto fail = [&result](DWORD code, bool refused) {
    result.errorCode = static_cast<int>(code);
    result.refused = refused;
    return std::move(result);
  };
  const std::vector<std::wstring> names = guardedNames(path);
  if (names.empty()) return fail(ERROR_BAD_PATHNAME, true);
  // Each folder is held open until the file is, so that none is swapped for a link meanwhile, and
  // each must be where the trusted folder's final path and the names below it lead: a link or
  // junction in place of one leads elsewhere.
  std::vector<Handle> folders;
  folders.push_back(openFolder(path.trusted));
  if (!folders.back().valid()) return fail(folderOpenError(), false);
  std::wstring expected = finalPathOf(folders.back().get());
  if (expected.empty()) return fail(GetLastError(), false);
  std::wstring opened = path.trusted;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    opened = joinPath(opened, names[i]);
    expected = below(expected, names[i]);
    folders.push_back(openFolder(opened));
    if (!folders.back().valid()) return fail(folderOpenError(), false);
    if (!isAt(folders.back().get(), expected)) return fail(ERROR_CANT_RESOLVE_FILENAME, true);
  }
  Handle file = openFile(joinPath(opened, names.back()));
  if (!file.valid()) return fail(GetLastError(), false);
  if (const DWORD refusal = refusalOf(file.get()); refusal != 0)
    return fail(refusal, refusal == ERROR_BAD_FILE_TYPE || refusal == ERROR_CANT_RESOLVE_FILENAME ||
                             refusal == ERROR_TOO_MANY_LINKS);
  // Under Wine a Unix link in place of the file shows as a plain file: only its final path tells.
  if (!isAt(file.get(), below(expected, names.back())))
    return fail(ERROR_CANT_RESOLVE_FILENAME, true);
  // Just opened, so at its start: the end of the file is set there.
  if (use == OwnFileUse::Replace && !SetEndOfFile(file.get())) return fail(GetLastError(), false);
  result.file = std::move(file);
  return result;
}

}  // namespace TavrinDesk
