// What the reader's command line names to read (a folder, an archive, an inbox of tickets), and
// the lines it writes when that cannot be read: one home for the single reader and the batch.
//
// Failures: none but memory's.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace DiagnosticSummary {

// A path from char would take the ANSI code page on Windows; the argument is UTF-8.
inline std::filesystem::path pathOfUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// What was given cannot be read at all (FolderUnreadable, returned_folder.h).
inline void sayUnreadable(std::ostream& err, const std::string& given, const char* why) {
  err << "DiagnosticSummary: cannot read the folder " << given << ": " << why << "\n";
}

// Reading it failed otherwise (memory, a reading process that could not be started).
inline void sayReadingFailed(std::ostream& err, const std::string& given, const char* why) {
  err << "DiagnosticSummary: reading " << given << " failed: " << why << "\n";
}

}  // namespace DiagnosticSummary
