// The kinds of handle a ScopedHandle owns that only the POSIX build has (see handle_kinds.h).
//
// Failures: none reported; what a closing call returns is ignored.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include "tavrin/handle_kinds.h"

namespace TavrinDesk {

// A descriptor of any kind: the open file's kind, as POSIX closes them all alike.
using FileDescriptor = FileHandle;

// What opendir gives.
struct FolderStream {
  using Value = DIR*;
  static Value none() { return nullptr; }
  static bool holds(Value folder) { return folder != none(); }
  static void close(Value folder) { closedir(folder); }
};

}  // namespace TavrinDesk
