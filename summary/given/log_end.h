// How the reader cuts a file over its bound, the same for a file in a folder and an entry in a
// zip: of the log its end (the newest runs) from its first whole line, of netstat2.log its start.
//
// Failures: none; these only compute places and notes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

// Where reading a log of size bytes (over bound) starts, one unit before the bound's start so
// that a line starting right there counts whole. mark: the log's first two bytes.
std::uintmax_t logEndStart(std::uintmax_t size, std::uintmax_t bound, std::string_view mark);

// The log's bytes from start on, cut to their first whole line, with a note of what was skipped;
// a UTF-16 mark is put back in front, as it tells the later stages how the text is written.
std::string logEndFrom(std::string bytes, std::uintmax_t size, std::uintmax_t start,
                       std::string_view mark, std::vector<std::string>& notes);

// The note for netstat2.log of size bytes, of which only the first bound were read.
std::string connectionsCutNote(std::uintmax_t size, std::uintmax_t bound);

}  // namespace DiagnosticSummary
