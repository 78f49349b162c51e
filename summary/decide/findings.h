// What the newest run and the files sent back call for: the findings, in the order found.
//
// Failures: none but memory's.
#pragma once

#include <vector>

#include "decide/asked_ports.h"
#include "decide/folder_summary.h"
#include "decide/replies.h"

namespace DiagnosticSummary {

// From the summary's files, log and netstat lines; its findings are not read. No finding means
// every asked port greeted and the client was found.
std::vector<Finding> findingsOf(const FolderSummary& summary, const AskedPorts& asked);

// The ports the replies' command names: those support asked for, else those the newest run that
// logged any probed (both options named, a placeholder for a port not logged).
AskedPorts portsForReply(const FolderSummary& summary, const AskedPorts& asked);

}  // namespace DiagnosticSummary
