/*
 * Tallies tickets one by one and writes the tallies as text or as one line of JSON. A ticket goes
 * either under its unreadable reason or into the finding counts. Both writers sum the reasons and
 * subtract that from the tickets to get the number read.
 */
#include <algorithm>
#include <nlohmann/json.hpp>

#include "show/batch_report.h"
#include "show/summary_report.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

void BatchTotals::add(const TicketResult& ticket) {
  ++tickets;
  // Returns early so that a ticket without sets is not counted as one without findings.
  if (ticket.unreadable) {
    ++unreadable[*ticket.unreadable];
    return;
  }
  // Gathered per ticket first: a code in three sets adds one, while a ticket with two codes adds
  // to both.
  std::vector<std::string> codes;
  for (const auto& set : ticket.sets) {
    for (const auto& code : setRow(set, ticket.ports).codes) {
      if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
  }
  if (codes.empty()) ++withoutFindings;
  for (const auto& code : codes) ++findings[code];
}

std::string totalsText(const BatchTotals& totals) {
  std::size_t unreadable = 0;
  for (const auto& [why, count] : totals.unreadable) unreadable += count;
  std::string out = "\nTickets: " + countText(totals.tickets) + ", " +
                    countText(totals.tickets - unreadable) + " read, " + countText(unreadable) +
                    " unreadable\n";
  out += "Tickets with each finding (a ticket counts once, in any of its sets):\n";
  const auto entry = [&](const std::string& what, std::size_t count) {
    std::string text = countText(count);
    // Right-aligns to 7 columns: a 2-character count gets 5 spaces. Longer ones get none, as the
    // unsigned subtraction would wrap.
    out += "  " + std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text + "  " +
           shown(what) + "\n";
  };
  for (const auto& [code, count] : totals.findings) entry(code, count);
  entry("none (every asked port greeted, the client found)", totals.withoutFindings);
  if (unreadable != 0) out += "Unreadable tickets, by why:\n";
  for (const auto& [why, count] : totals.unreadable) entry(why, count);
  return out;
}

std::string totalsJson(const BatchTotals& totals) {
  std::size_t unreadable = 0;
  Json why = Json::object();
  for (const auto& [text, count] : totals.unreadable) {
    // dump throws on invalid UTF-8, so the reason is made valid first.
    why[TavrinDesk::validUtf8(text)] = count;
    unreadable += count;
  }
  Json findings = Json::object();
  for (const auto& [code, count] : totals.findings) findings[code] = count;
  // Indent -1 keeps it on one line; true escapes non-ASCII characters.
  return Json({{"totals",
                {{"tickets", totals.tickets},
                 {"read", totals.tickets - unreadable},
                 {"without_findings", totals.withoutFindings},
                 {"findings", std::move(findings)},
                 {"unreadable", std::move(why)}}}})
             .dump(-1, ' ', true) +
         "\n";
}

}  // namespace DiagnosticSummary
