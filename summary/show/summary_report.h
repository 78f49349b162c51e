// A folder's summary as text for a person, or as JSON for a ticket tool.
//
// Failures: none but memory's; every text is written as valid UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decide/folder_summary.h"
#include "decide/utc_time.h"

namespace DiagnosticSummary {

// Text from the files for a terminal or a mail: valid UTF-8 with every control character
// escaped ("\x1b", "\u009b"), so that an ESC, BEL, backspace or CR from the log cannot act on the
// reader's screen.
std::string shown(std::string_view text);

// The replies' language: one of replyLanguages() by its code, or "auto": the language the files
// show (FolderSummary::language), else the default.
struct ReplyOptions {
  std::string language = "en";
};

struct TextOptions {
  std::optional<std::size_t> runs;  // the newest this many runs, else all
  bool full = false;                // every entry of a long listing
  ReplyOptions reply;
  std::optional<UtcSeconds> reading;  // when the report is read: the headline gives the run's age
};

// The language the replies are written in for this summary.
const LanguageWords& replyLanguage(const FolderSummary& summary, const ReplyOptions& options);

// The texts of the report that a line is never broken inside: the commands, paths, port
// replies and logged lines it shows, as they appear in it.
std::vector<std::string> unbreakableTexts(const std::vector<FolderSummary>& sets);

// The newest run's headline, then the runs newest first, the findings with their replies and the
// replies merged into one message. Control characters from the files are shown escaped ("\x1b",
// "\u009b").
std::string textReport(const FolderSummary& summary, const AskedPorts& asked,
                       const TextOptions& options = {});

// {"runs": [{"started", "ports": [{"option", "port", "verdict", "detail"}], "client_folder",
// "desktopsync": [{"folder", "error", "entries"}], "stopped_commands"}], "netstat2": [{"option",
// "port", "lines": [{"line", "pid", "listening"}]}], "findings": [{"code", "reply"}], "notes":
// [...], "language", "message"}: the replies and the message in the language chosen: every run and
// entry, oldest first. Control characters escaped, C1 too
// ("\u009b").
std::string jsonReport(const FolderSummary& summary, const AskedPorts& asked,
                       const ReplyOptions& options = {});

// Every set found, each headed by where it was found; one set alone as above.
std::string textReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked,
                       const TextOptions& options = {});

// The first set's report, with one key more: "other_sets", the others' reports, each with
// "where".
std::string jsonReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked,
                       const ReplyOptions& options = {});

}  // namespace DiagnosticSummary
