// Runs the tool's network commands without the system's command interpreter.
//
// Failures: none reported; a command that cannot run is skipped, as described below.
#pragma once

#include <string>
#include <vector>

namespace DiagnosticApp {

// Runs each UTF-8 command line of the form PROGRAM ARGS > "PATH" in turn, each to its end: PATH
// is created or truncated by the tool, then PROGRAM runs with ARGS and its standard output in
// that file. PROGRAM comes only from the system's own folders, never from the current folder
// (docs/internals.md says why). No shell sees the line, so nothing in PATH ("%NAME%", "$(...)",
// quotes) is expanded. A file that cannot be created means the command does not run; a program that
// cannot be started leaves its file empty; a line of another form runs nothing. Results are not
// examined.
void runCommandLines(const std::vector<std::string>& commandLines);

}  // namespace DiagnosticApp
