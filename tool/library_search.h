// Where the process looks for a library that it, or a system library it uses, loads by name.
// Windows only: the POSIX build loads no library by name.
//
// Failures: none reported; when the system refuses, its default search stays.
#pragma once

namespace DiagnosticApp {

// From now on a library loaded by name is looked for in the system folder only, never in the
// exe's own folder (usually Downloads, where anyone's file may lie beside it) nor in the current
// one. The tool calls it as the loader starts it (library_search_at_load_win32.cpp), before any
// of its own code or the C runtime's runs.
void limitLibrarySearchToSystemFolder();

}  // namespace DiagnosticApp
