// Where the process looks for a library that it, or a system library it uses, loads by name.
// Windows only: the POSIX builds load no library by name.
//
// Failures: none reported; when the system refuses, its default search stays.
#pragma once

namespace TavrinDesk {

// From now on a library loaded by name is looked for in the system folder only, never in the
// exe's own folder (usually Downloads, where anyone's file may lie beside it) nor in the current
// one. The tool and the reader call it as the loader starts them
// (library_search_at_load_win32.cpp), before any of their own code or the C runtime's runs.
void limitLibrarySearchToSystemFolder();

}  // namespace TavrinDesk
