// For the command runner's tests: programs of this system that the tool's runner can start.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "command_interpreter.h"

namespace DiagnosticApp {
namespace testing {

// Far more than any of the quick commands takes or writes, even under Wine on a loaded machine.
inline constexpr CommandLimits kAmpleLimits{std::chrono::minutes(5), std::uint64_t{64} << 20};

// A command that prints "hi" and what it prints.
extern const char* const kPrintHi;
extern const char* const kPrintedHi;
// A command that makes the folder named by the argument appended to it.
extern const char* const kMakeFolder;
// A command that prints "started", then runs until it is ended; and what it prints.
std::string neverEndingCommand();
extern const char* const kPrintedStarted;
// A command that writes a few hundred MiB, then runs until it is ended.
std::string floodingCommand();
// The system's error code for a file that cannot be created because its folder is missing.
extern const int kMissingFolderCode;
// Puts a link to target at path, of the kind this system's tests can make: a symbolic link on
// POSIX; under Wine, which makes no symbolic links and shows a Unix one as a plain file, a hard
// link. Gives the code with which the runner refuses it; throws when it cannot be made.
int makeLink(const std::filesystem::path& target, const std::filesystem::path& path);

}  // namespace testing
}  // namespace DiagnosticApp
