// One ticket of a batch: an entry of the inbox folder (a folder, an archive), read as the reader
// reads one folder given, for the ports support asked for or, when none are known, those its
// newest run probed.
//
// Failures: none thrown but memory's; a ticket that cannot be read is a result saying why.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "decide/asked_ports.h"
#include "decide/folder_summary.h"

namespace DiagnosticSummary {

struct TicketResult {
  std::string name;  // the entry's name, UTF-8
  AskedPorts ports;  // those the sets were read for
  // As the reader makes them of one folder: the set with the newest run first, never empty when
  // the ticket was read.
  std::vector<FolderSummary> sets;
  std::optional<std::string> unreadable;  // why the ticket could not be read
};

// A ticket's name: its entry's name in UTF-8.
std::string nameOfTicket(const std::filesystem::path& path);

// The ports the newest run probed, as the tool logged them: two probes are the sub and the req
// port in that order. A probe that logged no port (a refusal) and a lone probe (whose option the
// log does not say) give none, nor do two probes of one port.
AskedPorts portsOfNewestRun(const std::vector<FolderSummary>& sets);

// How a ticket's sets are read for the ports asked: in this process, or in a bounded reading
// process (given/reading_process.h).
using TicketReading =
    std::function<std::vector<FolderSummary>(const std::filesystem::path&, const AskedPorts&)>;

// given: the ports support asked for, else those of the newest run. reading: in this process
// when empty.
TicketResult readTicket(const std::filesystem::path& path, const std::optional<AskedPorts>& given,
                        const TicketReading& reading = {});

}  // namespace DiagnosticSummary
