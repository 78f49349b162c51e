#include <nlohmann/json.hpp>

#include "show/batch_report.h"
#include "show/summary_report.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

using Json = nlohmann::ordered_json;

// On one line, with every character past ASCII escaped: C0, DEL and C1 too, so that nothing from
// the files acts on a screen.
std::string oneLine(const Json& value) { return value.dump(-1, ' ', true) + "\n"; }

}  // namespace

std::string jsonLine(const TicketResult& ticket) {
  Json line = {{"ticket", TavrinDesk::validUtf8(ticket.name)}};
  if (ticket.unreadable) {
    line["unreadable"] = TavrinDesk::validUtf8(*ticket.unreadable);
    return oneLine(line);
  }
  // The single folder's report as it is, so that a ticket tool reads both alike.
  line.update(Json::parse(jsonReport(ticket.sets, ticket.ports)));
  return oneLine(line);
}

}  // namespace DiagnosticSummary
