// A zip of the tool's files, as Explorer's Send to > Compressed (zipped) folder makes it
// (deflate), read as the folder it holds: its entries at the top or in a folder one level down.
// Entries are inflated into memory only, never written to disk, so no entry's name (`..`, a
// drive, a leading slash) can lead anywhere; such entries are skipped with a note. Each entry is
// read within the same bound as a file, and inflating stops at a fixed multiple of it, so a zip
// bomb costs neither memory nor time.
//
// Failures: a file that is no readable zip throws FolderUnreadable; within it, an entry that
// cannot be inflated (damaged, encrypted, an unknown method, too large) becomes a note.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "returned_folder.h"

namespace DiagnosticSummary {

// Whether a file's first four bytes start a zip (one with entries, or an empty one).
bool isZip(std::string_view firstBytes);

ReturnedFolder readReturnedZip(const std::filesystem::path& zip, std::uintmax_t fileBound);

}  // namespace DiagnosticSummary
