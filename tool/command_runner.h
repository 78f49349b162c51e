// Runs the tool's network commands without the system's command interpreter, each within its
// limits, and logs what went wrong.
//
// Failures: runCommand returns every failed system call with its step and the system's error code
// (see CommandRun), never throws for them and logs nothing; runCommands logs them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace DiagnosticApp {

// One command: a program, its arguments and the file its standard output goes into.
struct Command {
  std::string program;                 // UTF-8, a bare name looked up in the system's folders
  std::vector<std::string> arguments;  // UTF-8, each one word: not empty, no blank, no quote
  std::string outputPath;              // UTF-8, "/" and "\" both separators; nothing expanded
  std::string shownAs;                 // how the log names the command
  // UTF-8: where outputPath starts, the folder taken as the system gives it; no folder below it on
  // the way to the file, nor the file, is reached through a link. Empty: the file's own folder.
  std::string trustedFolder = {};
};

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
  Malformed,     // no program or no output file, a word that is not one, or an output path that
                 // does not start with its trusted folder: nothing ran
  CreateOutput,  // the output file could not be created: the command did not run
  RefuseOutput,  // a link or no plain file lies at the output path: left alone, the command did
                 // not run
  Start,         // the program could not be started (missing, or a call before its start failed)
  MakeGroup,     // what holds the command and what it starts (a job) could not be made
  JoinGroup,     // the command could not be put into it
  Wait,          // waiting for the command, or for its output, failed
  End,           // what the command started had not all gone when the ending bound passed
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

// Runs one command: its output file is created or emptied by the tool, then the program runs with
// its arguments, its standard output read by the tool into that file up to the output limit. An
// output path that is not a plain file of the tool's own (a link in place of it or of a folder
// below the trusted one, see tavrin/own_file.h) is left as it is, and the command does not run. The
// program comes only from the system's own folders, never from the current folder
// (docs/internals.md says why). It starts in the folder it comes from and gets no handle or
// descriptor of the tool's but the three standard ones. No shell sees the command, so nothing in
// the path ("%NAME%", "$(...)", quotes) is expanded. A file that cannot be created means the
// command does not run; a program that cannot be started leaves its file empty. Whatever the
// program started is ended with it, also when it ended by itself. At a limit the program is ended
// with whatever it started, and what it wrote (up to the output limit) stays in the file. Every
// wait of the runner is bounded, and one that fails or runs out is a failure. Results are not
// examined. On POSIX the first run makes the tool a child subreaper, and every child process of the
// tool is taken for a command's: the runner must be the only part of a process that starts
// processes.
CommandRun runCommand(const Command& command, const CommandLimits& limits);

// Runs the commands one after another, each within limits; logs one that was ended at a limit and
// each failure of the runner, naming the command as it is shown, and runs the next.
void runCommands(const std::vector<Command>& commands, const CommandLimits& limits);

}  // namespace DiagnosticApp
