// A command's program as a process of this system, for the command runner: started with its
// standard output into a pipe that only the tool reads, in a group with whatever it starts (a job;
// a process group, the tool being its processes' child subreaper), and ended with that group.
//
// Failures: start() adds each failed call to the failures it is given; the waits give the
// system's code in their result; end() gives the system's code, 0 when everything went.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "command_runner.h"
#include "tavrin/own_file.h"

namespace DiagnosticApp {

// The longest pause between two looks at a command, or at what it left, that shows no change.
inline constexpr std::chrono::milliseconds kLongestPause{50};

// The system's code for an invalid argument (EINVAL, ERROR_INVALID_PARAMETER): what a malformed
// command is reported with.
int invalidArgumentCode();

// The command's output file, opened as a plain file of the tool's own and emptied (the path with
// either separator, in this system's form once opened).
TavrinDesk::OwnFile openCommandOutput(const TavrinDesk::GuardedPath& path);

// Writes bytes at the file's end. A failed write (a full disk) loses them, as the program's own
// write would have.
void writeCommandOutput(const TavrinDesk::OwnFile& output, std::span<const char> bytes);

// What one wait saw first.
struct ChildEvent {
  enum class Kind {
    Ended,      // the program ended (its processes may still run)
    Output,     // a chunk of its output came: output()
    PipeEnded,  // the pipe ended: nothing more comes
    Quiet,      // nothing within the wait's bound
    Failed,     // the wait failed: errorCode
  };
  Kind kind;
  int errorCode = 0;
};

class ChildProcess {
 public:
  ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Ends what is still running without waiting for it.
  ~ChildProcess();

  // Starts the command's program, with the three standard handles only, its standard output the
  // pipe; true when it runs. A failure that leaves it running (no job) is added and it runs on.
  bool start(const Command& command, std::vector<RunnerFailure>& failures);

  // Waits at most bound for the program's end or a chunk of its output.
  ChildEvent awaitEndOrOutput(std::chrono::milliseconds bound);
  // Waits at most bound for a chunk of output only (once the program was ended).
  ChildEvent awaitOutput(std::chrono::milliseconds bound);
  // The chunk of the last Output event.
  std::span<const char> output() const;

  // Ends the program and whatever it started, and waits at most bound for them to go: 0 when they
  // went (or nothing was started), else the system's code (its timeout code when the bound
  // passed).
  int end(std::chrono::milliseconds bound);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace DiagnosticApp
