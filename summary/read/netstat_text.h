// netstat2.log's bytes as UTF-8 text, however Windows wrote them: netstat run in a console writes
// the console's OEM code page, PowerShell's ">" UTF-16LE, an editor may add a UTF-8 mark.
//
// Failures: none but memory's; text that is none of these still comes out as UTF-8 (as cp850's
// letters, or U+FFFD).
#pragma once

#include <string>
#include <string_view>

namespace DiagnosticSummary {

// bytes as UTF-8, without a byte-order mark. UTF-16 is told by its mark (either byte order) or,
// without one, by ASCII's NUL bytes at every second place in its start (little-endian). Otherwise
// each line that is not UTF-8 is read as cp850, the Western European OEM code page (whose letters
// for netstat's states are cp437's too), so a file mixing both kinds of lines reads right. The
// text is at most a quarter longer than bytes: past that (no netstat prints so many letters
// outside ASCII) the letters of such lines become '?'.
std::string netstatText(std::string_view bytes);

}  // namespace DiagnosticSummary
