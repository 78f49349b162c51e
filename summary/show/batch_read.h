// A batch of tickets read in parallel: every entry of an inbox folder is one ticket, read on a
// pool of threads, one per core, and handed on in the order of their names whatever finishes
// first.
//
// Failures: an inbox that cannot be listed throws FolderUnreadable (returned_folder.h); a ticket
// that cannot be read is a result saying why (batch_ticket.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "decide/asked_ports.h"
#include "show/batch_ticket.h"

namespace DiagnosticSummary {

// The entries of the inbox, in the order of their names (UTF-8, byte by byte), but for what
// file managers leave there (desktop.ini, Thumbs.db, .DS_Store).
std::vector<std::filesystem::path> ticketsIn(const std::filesystem::path& inbox);

struct BatchPorts {
  std::map<std::string, AskedPorts, std::less<>> byTicket;  // by the ticket's name
  std::optional<AskedPorts> others;  // for the tickets not named; else their newest run's
};

// Reads the tickets on threads threads (at least one) and calls row with each result, in the
// order of tickets, on the calling thread; progress(done, total) after each ticket read, also on
// the calling thread. A ticket's result is dropped once row returns. readingProgram: each thread
// reads its tickets in a bounded reading process of that program, kept from ticket to ticket and
// replaced when one breaks a bound (given/reading_process.h); empty: in this process.
void readBatch(const std::vector<std::filesystem::path>& tickets, const BatchPorts& ports,
               std::size_t threads, const std::function<void(TicketResult&&)>& row,
               const std::function<void(std::size_t, std::size_t)>& progress,
               const std::filesystem::path& readingProgram = {});

}  // namespace DiagnosticSummary
