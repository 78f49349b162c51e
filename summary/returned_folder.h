// Stage one of reading a returned folder: which folder holds the tool's files (the one given, or
// one level below it, as Explorer's Extract All leaves a zip of the files' folder), and the bytes
// of the two files the reader reads. A zip given instead is read as the folder it holds
// (returned_zip.h).
//
// Failures: a folder (or zip) that cannot be read throws FolderUnreadable; within it, a file that
// cannot be read, is too large or is no regular file becomes a note.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace DiagnosticSummary {

struct FolderUnreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ReturnedFolder {
  std::filesystem::path zip;               // the zip given, when it was one
  std::filesystem::path folder;            // the folder whose files were read (in the zip: as
                                           // if the zip were a folder)
  bool below = false;                      // it is one level below the folder given
  std::vector<std::string> found;          // of the five the tool writes, in their order
  std::optional<std::string> log;          // DiagnosticApp.log; of a larger one its end
  std::optional<std::string> connections;  // netstat2.log; of a larger one its start
  std::vector<std::string> notes;
  bool empty = false;          // no file or entry at all in what was given
  bool logUnreadable = false;  // DiagnosticApp.log was found but not read
};

// How much of one file is read at most: of the log its end (the newest runs), from its first
// whole line; of netstat2.log its start.
constexpr std::uintmax_t kFileBound = std::uintmax_t{64} * 1024U * 1024U;

ReturnedFolder readReturnedFolder(const std::filesystem::path& given,
                                  std::uintmax_t fileBound = kFileBound);

}  // namespace DiagnosticSummary
