// The files the tool writes in its log folder, opened only when what lies at the path is a plain
// file of the tool's own: never through a link (a symbolic link, a junction or any other reparse
// point), never a second name of another file (a hard link), never a pipe or a device. Whoever
// can write into the folder could otherwise have the tool append to, or empty, a file elsewhere.
//
// Failures: in the result: no file, with the system's code, and whether the path was refused.
#pragma once

#include <string>

#include "tavrin/handle_kinds.h"

namespace TavrinDesk {

enum class OwnFileUse {
  Append,   // what the file holds stays (the log)
  Replace,  // the file is emptied once it is known to be the tool's own (a command's output)
};

struct OwnFile {
  ScopedHandle<FileHandle> file;  // readable and writable; none when not opened
  bool refused = false;  // true: something other than a plain file of its own lies at the path
  int errorCode = 0;     // the system's code when there is no file
};

// Opens the file, or creates it; its folder is not created. Nothing is emptied, written or
// followed before the check: a refused path is left as it was. A refusal's code says why, the
// POSIX one first: a link (ELOOP; ERROR_CANT_RESOLVE_FILENAME), another name of a file (EMLINK;
// ERROR_TOO_MANY_LINKS), not a plain file (EINVAL; ERROR_BAD_FILE_TYPE).
OwnFile openOwnFile(const std::wstring& path, OwnFileUse use);

}  // namespace TavrinDesk
