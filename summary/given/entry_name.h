// An archive entry's name as UTF-8, from the bytes the archive stored. Names the archive declares
// (a zip's UTF-8 flag or Unicode path field, 7z's UTF-16, a pax header) come as UTF-8 already;
// a zip name without the flag is in the OEM code page of the Windows that wrote it, which the
// zip does not say. Which one is decided by this rule, in this order:
//   1. valid UTF-8 is UTF-8 (Linux and macOS archivers write it without the flag);
//   2. cp866 (Russian) when every byte above ASCII is a Cyrillic letter there and each run of
//      them stands as a word of its own (not against a Latin letter), unless the cp932 reading
//      of 3. fits and has a second byte 0x5C followed by another character beyond ASCII (a
//      backslash there would split a Russian word; at a word's end it may be a separator);
//   3. cp932 (Japanese) when the bytes pair as its double-byte characters throughout and two of
//      them stand in a row: a Western name's accented letter pairs with the byte after it, but
//      seldom twice in a row. A lone kanji is thus taken for a Western letter: "Menü\" and
//      a kanji with the second byte 0x5C are the same bytes;
//   4. cp850 (Western Europe) otherwise, whose letters are cp437's for most names.
// The name is decoded whole before it is split at '/' or '\', since a cp932 second byte may be
// 0x5C.
//
// Failures: none but memory's; a name the chosen code page cannot decode (a cp932 pair it leaves
// unassigned) is read as cp850, in which every byte is a character. Control characters stay in
// the name: the reports escape them.
#pragma once

#include <string>
#include <string_view>

namespace DiagnosticSummary {

// The code page of an unflagged name by the rule above: 65001 (UTF-8), 866, 932 or 850.
unsigned nameCodePage(std::string_view stored);

// The stored name as UTF-8, by that code page.
std::string entryNameText(std::string_view stored);

}  // namespace DiagnosticSummary
