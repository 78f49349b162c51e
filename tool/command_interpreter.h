// Runs the tool's network commands without the system's command interpreter.
//
// Failures: every failed system call of the runner is returned with its step and the system's
// error code (see CommandRun); the runner itself never throws for them and logs nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace DiagnosticApp {

// What a command may take before it is ended with whatever it started.
struct CommandLimits {
  std::chrono::milliseconds time;  // how long it may run
  std::uint64_t outputBytes;       // how much of its output goes into its file
};

// How a command's run ended.
enum class CommandEnd {
  Done,                    // it ended by itself, or never started
  StoppedAtTimeLimit,      // it was still running at its time limit and was ended
  StoppedAtOutputLimit,    // its output passed the output limit: it was ended, its file holds the
                           // output up to the limit
  StoppedAfterFailedWait,  // waiting for it failed, so it was ended as at its time limit
};

// The runner's steps that can fail; each failure is one entry of CommandRun::failures.
enum class RunnerStep {
  CreateOutput,  // the output file could not be created: the command did not run
  RefuseOutput,  // a link or no plain file lies at the output path: left alone, the command did
                 // not run
  Start,         // the program could not be started (missing, or a call before its start failed)
  MakeGroup,     // what holds the command and what it starts (a job) could not be made
  JoinGroup,     // the command could not be put into it
  Wait,          // waiting for the command failed
};

struct RunnerFailure {
  RunnerStep step;
  int errorCode;  // the system's code (GetLastError, errno)

  bool operator==(const RunnerFailure&) const = default;
};

struct CommandRun {
  CommandEnd end = CommandEnd::Done;
  std::vector<RunnerFailure> failures;  // in the order they happened
};

// Runs one UTF-8 command line of the form PROGRAM ARGS > "PATH": PATH is created or emptied by the
// tool, then PROGRAM runs with ARGS, its standard output read by the tool into that file up to the
// output limit. A PATH that is not a plain file of the tool's own (a link, see tavrin/own_file.h)
// is left as it is, and the command does not run. PROGRAM comes only from the system's own
// folders, never from the current folder (docs/internals.md says why). It starts in the folder it
// comes from and gets no handle or descriptor of the tool's but the three standard ones. No shell
// sees the line, so nothing in PATH ("%NAME%", "$(...)", quotes) is expanded. A file that cannot
// be created means the command does not run; a program that cannot be started leaves its file
// empty; a line of another form runs nothing and fails nothing. Whatever the program started is
// ended with it, also when it ended by itself. At a limit the program is ended with whatever it
// started, and what it wrote (up to the output limit) stays in the file. Every wait of the runner
// is bounded. Results are not examined. On POSIX the first call makes the tool a child subreaper,
// and every child process of the tool is taken for a command's: the runner must be the only part
// of a process that starts processes.
CommandRun runCommandLine(const std::string& commandLine, const CommandLimits& limits);

}  // namespace DiagnosticApp
