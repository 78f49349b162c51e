// What each run of the tool wrote into DiagnosticApp.log, read back: the stages together.
//
// Failures: none but memory's; what cannot be read as the tool writes it becomes a note.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read/probe_verdict.h"

namespace DiagnosticSummary {

struct PortProbe {
  std::optional<int> port;  // from "Connected to 127.0.0.1:<port>", when the probe got so far
  Verdict verdict = Verdict::Failed;
  // The last line's text after the probe's prefix; for a reply, its first line after
  // "Server resp".
  std::string detail;
  bool finished = false;
};

struct Listing {
  std::string folder;
  std::optional<std::string> error;  // the system's text, "Error 3: ..."
  std::optional<std::size_t> size;   // as logged, counting "." and ".."
  std::vector<std::string> entries;  // without "." and ".."
  std::size_t entriesRead = 0;       // "." and ".." included
};

// A network command the run stopped at its time or output limit; its output file holds what it
// printed until then.
struct StoppedCommand {
  std::string command;            // the command line, as logged
  long seconds = 0;               // the time limit it ran past; 0 when stopped for its output
  std::optional<long> outputMiB;  // the output limit it passed
};

struct Run {
  std::string utcStart;    // "YYYY-MM-DD HH:MM:SS.mmm", of the run's first line
  std::string localStart;  // the same moment in the machine's local time
  std::vector<PortProbe> probes;
  std::optional<std::string> clientFolder;  // as "path selected" names it
  std::vector<Listing> listings;
  bool complete = false;                        // every listing the run makes was read whole
  std::vector<StoppedCommand> stoppedCommands;  // in the order the run ran them
  // What the network commands' runner could not do, as logged: the step, the command line and
  // the system's error text.
  std::vector<std::string> commandFailures;
};

struct ReadLog {
  std::vector<Run> runs;           // oldest first
  std::size_t logLines = 0;        // lines in the tool's layout
  bool empty = false;              // nothing but a byte-order mark and blank lines
  std::vector<std::string> notes;  // what could not be read as the tool writes it
};

// Reads the log in its stages: its text cut into messages (log_messages.h), the messages split
// into runs (run_split.h), each probe's verdict (probe_verdict.h). The log may be UTF-8 or, with
// its byte-order mark, UTF-16.
ReadLog readRuns(std::string_view log);
// The same, freeing a UTF-16 log's bytes once they are converted, before they are read.
ReadLog readRuns(std::string&& log);

}  // namespace DiagnosticSummary
