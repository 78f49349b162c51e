// The files the tool writes in its log folder, opened only when what lies at the path is a plain
// file of the tool's own: never through a link (a symbolic link, a junction or any other reparse
// point), neither in place of the file nor in place of a folder below the one it is kept in (the
// local application data folder), never a second name of another file (a hard link), never a pipe
// or a device. Whoever can write into those folders could otherwise have the tool append to,
// empty, or create a file elsewhere.
//
// Failures: in the result: no file, with the system's code, and whether the path was refused.
#pragma once

#include <string>
#include <vector>

#include "tavrin/handle_kinds.h"

namespace TavrinDesk {

// A path in two parts: a folder taken as the system gives it (its own path may pass through links,
// as a redirected profile does) and the path below it, none of whose folders nor the file itself
// is ever reached through a link.
struct GuardedPath {
  // A path alone (not explicit: any path of a file or folder is one): its last name is guarded,
  // the folder it is in is trusted.
  GuardedPath(const std::wstring& path);
  GuardedPath(std::wstring trusted, std::wstring below);

  std::wstring trusted;  // empty: the current folder
  std::wstring below;    // relative, "/" or "\" between its names; none may be "." or ".."
};

// The whole path: trusted and below joined.
std::wstring wholePath(const GuardedPath& path);

// The path of name in the folder that path names: name is guarded too.
GuardedPath guardedChild(const GuardedPath& path, const std::wstring& name);

// The names below the trusted folder, in order, the file's last; none when there is none or one is
// "." or "..", which would lead out of the folder or back into it.
std::vector<std::wstring> guardedNames(const GuardedPath& path);

enum class OwnFileUse {
  Append,   // what the file holds stays (the log)
  Replace,  // the file is emptied once it is known to be the tool's own (a command's output)
};

struct OwnFile {
  ScopedHandle<FileHandle> file;  // readable and writable; none when not opened
  bool refused = false;  // true: something other than a plain file of its own lies at the path
  int errorCode = 0;     // the system's code when there is no file
};

// Opens the file, or creates it; no folder is created. Nothing is created, emptied, written or
// followed before the check: a refused path is left as it was. A refusal's code says why, the
// POSIX one first: a link as the file or a folder below the trusted one (ELOOP;
// ERROR_CANT_RESOLVE_FILENAME), another name of a file (EMLINK; ERROR_TOO_MANY_LINKS), not a
// plain file, or a name "." or ".." below (EINVAL; ERROR_BAD_FILE_TYPE or ERROR_BAD_PATHNAME). A
// missing folder, or a file in place of one, is not a refusal: nothing can be written there.
OwnFile openOwnFile(const GuardedPath& path, OwnFileUse use);

}  // namespace TavrinDesk
