// A returned log folder read whole: its runs, the newest run's ports in netstat2.log, and what
// support can tell the customer next.
//
// Failures: a folder that cannot be read throws FolderUnreadable (returned_folder.h); within it,
// a file that cannot be read, is too large or is not what the tool writes becomes a note.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decide/asked_ports.h"
#include "decide/files_language.h"
#include "decide/replies.h"
#include "given/reading_wire.h"
#include "given/returned_folder.h"
#include "read/netstat_ports.h"
#include "read/returned_log.h"

namespace DiagnosticSummary {

struct PortInNetstat {
  const char* option;  // the tool's option: zmq_sub_port or zmq_req_port
  int port;
  std::vector<PortLine> lines;
};

struct FolderSummary {
  std::string where;                    // where the set was found (returned_folder.h)
  std::string path;                     // the same as a path, the set's heading
  std::vector<std::string> filesFound;  // of the five the tool writes, in their order
  // What was given holds nothing at all: no file, no entry (the tool's folder was missing, so it
  // wrote nothing). With filesFound empty and this false, it holds other files only.
  bool givenEmpty = false;
  bool logUnreadable = false;  // DiagnosticApp.log is there, but its bytes could not be read
  ReadLog log;
  // For the newest run: of the ports asked for, else of those a run probed (portsForReply).
  std::vector<PortInNetstat> netstat;
  // When the files were packed or sent, "2026-12-18 12:10:05" UTC, where what was given says so
  // (an archive entry's modification time; a mail's Date:); for an archive's time also as this
  // machine's wall clock, which is the packer's own for a zip entry that gives only that.
  std::optional<std::string> packedUtc;
  std::optional<std::string> packedLocal;
  std::optional<FilesLanguage> language;  // what the files show of the customer's Windows
  std::vector<Finding> findings;
  std::vector<std::string> notes;  // the log's and the folder's
};

// Every set of the tool's files in what was given, the set with the newest run first, each with
// its own findings; one set without files when none was found. Notes about what was given as a
// whole are the first set's.
std::vector<FolderSummary> summarizeSets(const std::filesystem::path& given,
                                         const AskedPorts& asked,
                                         std::uintmax_t fileBound = kFileBound);

// The same, of what a reading of the first stage gives (here or in a reading process): each set
// handed to onSet as it is read, summarized then, so that one set's bytes are held at a time.
using ReadGiven = std::function<ReadEnd(const std::function<void(ReturnedFolder)>& onSet)>;
std::vector<FolderSummary> summarizeSets(const ReadGiven& readGiven, const AskedPorts& asked);

// The option a probe of the run was made for: the first of two blocks is the sub port's, the
// second the req port's; a lone block is the one whose logged port support asked for.
const char* optionOfProbe(const Run& run, std::size_t index, const AskedPorts& asked);

// The probe's port as logged, else the asked port of its option (a refusal logs no port), with
// the option support asked that port for (swapped values are named by what support asked), else
// the option of its place in the run.
PortName nameOfProbe(const Run& run, std::size_t index, const AskedPorts& asked);

}  // namespace DiagnosticSummary
