// A folder's summary as text for a person, or as JSON for a ticket tool.
//
// Failures: none but memory's; every text is written as valid UTF-8.
#pragma once

#include <string>

#include "folder_summary.h"

namespace DiagnosticSummary {

std::string textReport(const FolderSummary& summary, const AskedPorts& asked);

// {"runs": [{"started", "ports": [{"option", "port", "verdict", "detail"}], "client_folder",
// "desktopsync": [{"folder", "error", "entries"}]}], "netstat2": [...], "findings": [{"code",
// "reply"}], "notes": [...]}
std::string jsonReport(const FolderSummary& summary, const AskedPorts& asked);

}  // namespace DiagnosticSummary
