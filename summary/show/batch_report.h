// A batch's results for support: a table for the console, CSV for a spreadsheet, JSON Lines for a
// ticket tool, and the totals. Each row is made as its ticket comes, so a batch is printed as it
// is read.
//
// Failures: none but memory's; text from the files is shown with its control characters escaped
// (summary_report.h).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "show/batch_ticket.h"

namespace DiagnosticSummary {

// One port of a set's newest run, as a row shows it.
struct PortCell {
  std::optional<int> port;  // asked, else as logged
  std::string verdict;      // "greeting", ..., "not probed"; empty when not asked nor probed
};

// What a row shows of one set.
struct SetRow {
  std::string newestStart;  // UTC, "" without runs
  PortCell sub;
  PortCell req;
  std::vector<std::string> otherProbes;  // probes of no known option: "37361 greeting"
  std::vector<std::string> codes;        // the findings' codes, each once, in their order
  std::string headline;                  // the newest run in a few words
};

SetRow setRow(const FolderSummary& set, const AskedPorts& ports);

// The table: one line per ticket, of its set with the newest run but with every set's findings,
// no line wider than width columns (the ticket column at most ticketWidth wide; a table narrower
// than 58 columns has lines of 58).
struct TableLayout {
  std::size_t width = 100;
  std::size_t ticketWidth = 24;
};
// The width of the longest name, within the table's bounds.
TableLayout tableLayout(std::size_t width, const std::vector<std::string>& names);
std::string tableHeader(const TableLayout& layout);
std::string tableRow(const TicketResult& ticket, const TableLayout& layout);

// RFC 4180 with CRLF, a byte-order mark before the header, one row per set (the ticket repeated)
// and one for a ticket that could not be read.
std::string csvHeader();
std::string csvRows(const TicketResult& ticket);
// A cell: its control characters spelled out (summary_report.h), quoted when it holds a quote
// or separator; one that a spreadsheet would take
// for a formula (starting with =, +, -, @) gets a leading ' and is quoted.
std::string csvCell(std::string_view text);

// One line: {"ticket", then the keys of the reader's JSON of one folder}, or {"ticket",
// "unreadable"}; every character past ASCII escaped.
std::string jsonLine(const TicketResult& ticket);

struct BatchTotals {
  std::size_t tickets = 0;
  std::size_t withoutFindings = 0;                // read, and no set has a finding
  std::map<std::string, std::size_t> findings;    // tickets with each code, in any set
  std::map<std::string, std::size_t> unreadable;  // tickets by why

  void add(const TicketResult& ticket);
};

std::string totalsText(const BatchTotals& totals);
// {"totals": {"tickets", "read", "without_findings", "findings": {code: n}, "unreadable":
// {why: n}}}, one line.
std::string totalsJson(const BatchTotals& totals);

// "1,000".
std::string countText(std::size_t count);

}  // namespace DiagnosticSummary
