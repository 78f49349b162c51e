// The reader's command line and what it prints.
//
// Failures: none thrown; a command line it does not accept or a folder it cannot read is said on
// err and gives a non-zero exit code.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>

namespace DiagnosticSummary {

// The arguments are UTF-8, and so is what is written to out and err.
// 0: the folder was read (even when it held nothing), or --help or --version; 1: the folder cannot
// be read; 2: the command line was not accepted.
// readingProgram: the program that reads what was given in a bounded reading process (the
// reader's own, reading_process.h); empty: it is read in this process. consoleWidth: the columns
// of the console that out goes to, none for a file or a pipe: the text report is wrapped to it.
int runSummary(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
               const std::filesystem::path& readingProgram = {},
               std::optional<std::size_t> consoleWidth = std::nullopt);

}  // namespace DiagnosticSummary
