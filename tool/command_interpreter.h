// Runs the tool's network commands without the system's command interpreter.
//
// Failures: none reported; a command that cannot run is skipped, as described below.
#pragma once

#include <chrono>
#include <string>

namespace DiagnosticApp {

// How a command's run ended.
enum class CommandEnd {
  Done,     // it ended by itself, or never started
  Stopped,  // it was still running at the bound and was ended
};

// Runs one UTF-8 command line of the form PROGRAM ARGS > "PATH": PATH is created or truncated by
// the tool, then PROGRAM runs with ARGS and its standard output in that file. PROGRAM comes only
// from the system's own folders, never from the current folder (docs/internals.md says why). It
// starts in the folder it comes from and gets no handle or descriptor of the tool's but the three
// standard ones. No shell sees the line, so nothing in PATH ("%NAME%", "$(...)", quotes) is
// expanded. A file that cannot be created means the command does not run; a program that cannot be
// started leaves its file empty; a line of another form runs nothing. A program still running after
// `bound` is ended, with whatever it started, and what it wrote stays in the file. Results are not
// examined.
CommandEnd runCommandLine(const std::string& commandLine, std::chrono::milliseconds bound);

}  // namespace DiagnosticApp
