// Which copy of the log and of each netstat file a set's report is made of, when its folder holds
// more than one (the old file beside a browser's "(1)" download, a log pasted into a ticket): the
// log with the newest run, and of each netstat file the one written nearest after that run's
// start, as each run replaces them. A note names the copy read, why, and the others.
//
// Failures: none but memory's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "given/returned_folder.h"
#include "read/returned_log.h"

namespace DiagnosticSummary {

// Another copy of the log or netstat2.log, read when it is needed (ReturnedSets::readCopy).
using CopyReader =
    std::function<std::optional<std::string>(std::string_view file, std::size_t copy)>;

// The set's log read from its chosen copy (its first copy on a tie), one copy's bytes held at a
// time; unreadable when no copy of a log that is there could be read.
ReadLog chosenLog(ReturnedFolder& returned, const CopyReader& readCopy, bool& unreadable,
                  std::vector<std::string>& notes);

// Chooses each netstat file's copy for the newest run of log; netstat2.log's chosen bytes end in
// returned.connections.
void chooseNetstatCopies(ReturnedFolder& returned, const ReadLog& log, const CopyReader& readCopy,
                         std::vector<std::string>& notes);

// A time in the log's layout ("2026-12-17 07:35:27.028") in seconds since 1970, when it is one.
std::optional<std::int64_t> secondsOfLogTime(std::string_view time);

}  // namespace DiagnosticSummary
