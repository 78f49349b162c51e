// The file system services the diagnostics use, one implementation per system.
//
// Paths are wide strings in the Windows style; "/" and "\" both count as separators. The POSIX
// stand-ins take "\" as "/", so a fixed Windows folder is a relative path there.
//
// Failures: in the result: no path, false, or an enumeration not opened or stopped part-way with
// the system's code.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace DiagnosticApp {

// The running program's full path; nothing when the system cannot give it. A path too long for
// the system's buffer comes back cut short.
std::optional<std::wstring> getProgramPath();

// True when the path names an existing entry that is not a folder. Any failure counts as false.
bool isFile(const std::wstring& path);

struct FolderEntries {
  bool opened = false;  // false: the folder could not be read and errorCode says why
  int errorCode = 0;    // the system's own code (GetLastError on Windows, errno elsewhere)
  std::vector<std::wstring> names;
  int partWayErrorCode = 0;  // the system's code when the enumeration stopped before its end
};

// Enumerates the entries that match a pattern ending in "*" (a folder, a separator, "*"), in the
// system's order, "." and ".." included where the system reports them. A failure part-way through
// ends the list, and its code is kept: the enumeration's end is told from its failure.
FolderEntries enumerateFolderEntries(const std::wstring& pattern);

}  // namespace DiagnosticApp
