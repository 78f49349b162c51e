// What the newest run and the files sent back call for: the findings, in the order found.
//
// Failures: none but memory's.
#pragma once

#include <vector>

#include "asked_ports.h"
#include "folder_summary.h"
#include "replies.h"

namespace DiagnosticSummary {

// From the summary's files, log and netstat lines; its findings are not read. No finding means
// every asked port greeted and the client was found.
std::vector<Finding> findingsOf(const FolderSummary& summary, const AskedPorts& asked);

}  // namespace DiagnosticSummary
