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

namespace DiagnosticSummary {

// Text from the files for a terminal or a mail: valid UTF-8 with every control character
// escaped ("\x1b", "\u009b"), so that an ESC, BEL, backspace or CR from the log cannot act on the
// reader's screen.
std::string shown(std::string_view text);

struct TextOptions {
  std::optional<std::size_t> runs;  // the newest this many runs, else all
  bool full = false;                // every entry of a long listing
};

// The newest run's headline, then the runs newest first, the findings with their replies and the
// replies merged into one message. Control characters from the files are shown escaped ("\x1b",
// "\u009b").
std::string textReport(const FolderSummary& summary, const AskedPorts& asked,
                       const TextOptions& options = {});

// {"runs": [{"started", "ports": [{"option", "port", "verdict", "detail"}], "client_folder",
// "desktopsync": [{"folder", "error", "entries"}], "stopped_commands"}], "netstat2": [{"option",
// "port", "lines": [{"line", "pid", "listening"}]}], "findings": [{"code", "reply"}], "notes":
// [...], "message"}: every run and entry, oldest first. Control characters escaped, C1 too
// ("\u009b").
std::string jsonReport(const FolderSummary& summary, const AskedPorts& asked);

// Every set found, each headed by where it was found; one set alone as above.
std::string textReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked,
                       const TextOptions& options = {});

// The first set's report, with one key more: "other_sets", the others' reports, each with
// "where".
std::string jsonReport(const std::vector<FolderSummary>& sets, const AskedPorts& asked);

}  // namespace DiagnosticSummary
