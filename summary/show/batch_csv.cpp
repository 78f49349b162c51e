/*
 * Turns a batch's results into CSV text, a header and then rows ticket by ticket. Each line is put
 * together by record, which passes its cells through csvCell, so escaping and quoting happen in
 * one place and csvRows hands over raw text. Nothing is kept between calls: the caller puts
 * csvHeader's text first, as a byte-order mark belongs at the start of the output.
 */
#include "show/batch_report.h"
#include "show/summary_report.h"

namespace DiagnosticSummary {
namespace {

// Cells are matched to these names by position alone: both record calls in csvRows keep to this
// order and to 15 cells, and nothing compares the counts.
constexpr const char* kColumns[] = {
    "ticket",       "set",           "sets",        "where",    "newest_run_utc",
    "runs",         "sub_port",      "sub_verdict", "req_port", "req_verdict",
    "other_probes", "client_folder", "findings",    "headline", "unreadable"};

std::string portText(const std::optional<int>& port) {
  return port ? std::to_string(*port) : std::string();
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : " ") + part;
  return out;
}

std::string record(const std::vector<std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < cells.size(); ++i) out += (i == 0 ? "" : ",") + csvCell(cells[i]);
  return out + "\r\n";
}

}  // namespace

std::string csvCell(std::string_view text) {
  // Text from the files: its control characters spelled out, so a cell holds no line end of
  // its own; a formula's first character is kept as text.
  std::string cell = shown(text);
  // Tested on the escaped text: a leading tab has become \x09 by now and starts with a backslash.
  // The cell =1+2 goes out as "'=1+2", quoted though it holds no comma.
  const bool formula =
      !cell.empty() && std::string_view("=+-@").find(cell.front()) != std::string_view::npos;
  if (formula) cell.insert(0, "'");
  if (!formula && cell.find_first_of("\",\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string csvHeader() {
  return "\xEF\xBB\xBF" +
         record(std::vector<std::string>(std::begin(kColumns), std::end(kColumns)));
}

std::string csvRows(const TicketResult& ticket) {
  if (ticket.unreadable)
    return record({ticket.name, "", "", "", "", "", "", "", "", "", "", "", "unreadable",
                   "cannot be read", *ticket.unreadable});
  std::string out;
  const std::string sets = std::to_string(ticket.sets.size());
  for (std::size_t i = 0; i < ticket.sets.size(); ++i) {
    const FolderSummary& set = ticket.sets[i];
    const SetRow row = setRow(set, ticket.ports);
    const Run* newest = set.log.runs.empty() ? nullptr : &set.log.runs.back();
    out += record({ticket.name, std::to_string(i + 1), sets, set.where, row.newestStart,
                   std::to_string(set.log.runs.size()), portText(row.sub.port), row.sub.verdict,
                   portText(row.req.port), row.req.verdict, joined(row.otherProbes),
                   newest && newest->clientFolder ? *newest->clientFolder : "",
                   row.codes.empty() ? "none" : joined(row.codes), row.headline, ""});
  }
  return out;
}

}  // namespace DiagnosticSummary
