// Which of the tool's five files a file of what was given is: by its exact name first; then by
// the other spellings that copying, downloading and mailing leave (any case, " (1)", " - Copy",
// " - Kopie", ".txt" or another suffix appended); and, for a text file no name fits, by what its
// first bytes hold (a log pasted into a ticket, a netstat output saved by hand).
//
// Failures: none; a file that is none of them gives nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace DiagnosticSummary {

// How a file was known, best first: the order in which copies in one folder are preferred when
// nothing else tells them apart.
enum class KnownBy { ExactName, OtherName, Content };

struct ToolFile {
  std::size_t index = 0;  // in LogTexts::kFileNames
  KnownBy by = KnownBy::ExactName;
};

// The text with its ASCII letters in lower case, as names are compared.
std::string lowered(std::string_view text);

// The file its name makes it, if any.
std::optional<ToolFile> toolFileOfName(std::string_view name);

// Whether a file that no name fits is read to see what it holds: a text (.txt, .log), never a
// macOS resource fork ("._name").
bool worthSniffing(std::string_view name);

// What is read of such a file, at most.
inline constexpr std::size_t kSniffBytes = 4096;

// The file its first bytes make it (UTF-8 or UTF-16 with its byte-order mark): a log line in the
// tool's layout, a connection line, a route table's rule, the firewall's words.
std::optional<std::size_t> toolFileOfStart(std::string_view start);

// Whether a line is one a mail client broke to its width as a flowed text does (RFC 3676): after
// a blank, that it keeps at the line's end. The tool's own lines do not end in a blank; a pasted
// log's lines are put together again where they were broken.
inline constexpr std::size_t kShortestWrap = 60;
inline bool isSoftBreak(std::string_view line) {
  return line.size() >= kShortestWrap && line.back() == ' ';
}

// Whether an entry lies in the folder a macOS Finder zip adds (__MACOSX), or is a resource fork:
// never one of the tool's files, nor a folder to report.
bool isMacOsExtra(std::string_view path);

}  // namespace DiagnosticSummary
