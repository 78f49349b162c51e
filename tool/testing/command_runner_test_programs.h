// For the command runner's tests: programs of this system that the tool's runner can start.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"

namespace DiagnosticApp {
namespace testing {

// Far more than any of the quick commands takes or writes, even under Wine on a loaded machine.
inline constexpr CommandLimits kAmpleLimits{std::chrono::minutes(5), std::uint64_t{64} << 20};

// A program and its arguments, the start of a command.
struct ProgramCall {
  std::string program;
  std::vector<std::string> arguments;
};

// The call with more arguments.
inline ProgramCall withArguments(ProgramCall call, const std::vector<std::string>& more) {
  call.arguments.insert(call.arguments.end(), more.begin(), more.end());
  return call;
}

// The command of call with its output into outputPath (UTF-8), shown as the tool shows its own:
// the words, " > " and the quoted path.
inline Command commandInto(const ProgramCall& call, const std::string& outputPath) {
  std::string shown = call.program;
  for (const auto& argument : call.arguments) shown += " " + argument;
  return {call.program, call.arguments, outputPath, shown + " > \"" + outputPath + "\""};
}

// A call that prints "hi" and what it prints.
ProgramCall printHi();
extern const char* const kPrintedHi;
// A call that makes the folder named by the argument appended to it.
ProgramCall makeFolder();
// A call that prints "started", then runs until it is ended; and what it prints.
ProgramCall neverEnding();
extern const char* const kPrintedStarted;
// A call that writes a few hundred MiB, then runs until it is ended.
ProgramCall flooding();
// The system's error code for a file that cannot be created because its folder is missing.
extern const int kMissingFolderCode;
// The system's code for an invalid argument, with which a malformed command is refused.
extern const int kInvalidArgumentCode;
// Puts a link to target at path, of the kind this system's tests can make: a symbolic link on
// POSIX; under Wine, which makes no symbolic links and shows a Unix one as a plain file, a hard
// link. Gives the code with which the runner refuses it; throws when it cannot be made.
int makeLink(const std::filesystem::path& target, const std::filesystem::path& path);

}  // namespace testing
}  // namespace DiagnosticApp
