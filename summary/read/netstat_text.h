// netstat2.log's bytes as UTF-8 text, however Windows wrote them: netstat run in a console writes
// the console's OEM code page, PowerShell's ">" UTF-16LE, an editor may add a UTF-8 mark.
//
// Failures: none but memory's; text that is none of these still comes out as UTF-8 (as cp850's
// letters, '?' or U+FFFD).
#pragma once

#include <string>
#include <string_view>

namespace DiagnosticSummary {

// bytes as UTF-8, without a byte-order mark. UTF-16 is told by its mark (either byte order) or,
// without one, by ASCII's NUL bytes at every second place in its start (little-endian).
// Otherwise each line that is not UTF-8 is read in one code page, by the system's converter
// (given/code_page.h): of cp850, cp437, cp866, cp932, cp852, cp1250 and cp1252, the one whose
// reading holds the most of the words netstat and netsh print beyond ASCII (ABHÖREN,
// ПРОСЛУШИВАНИЕ, アクティブな接続, ...); cp850, the Western European OEM code page, where no
// word tells. A file mixing both kinds of lines reads right. The text holds at most half again
// the bytes: past that (no netstat prints so many letters outside ASCII) the letters of such
// lines become '?'.
std::string netstatText(std::string_view bytes);

}  // namespace DiagnosticSummary
