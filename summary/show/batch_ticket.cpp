/*
 * Reads one ticket into a result, turning a failure into a reason beside an empty set list. Given
 * ports need a single read; otherwise a read without ports feeds portsOfNewestRun, whose answer
 * decides on a second. Both go through one lambda that picks the caller's reading or
 * summarizeSets.
 */
#include "show/batch_ticket.h"

#include <exception>

#include "given/returned_folder.h"

namespace DiagnosticSummary {

std::string nameOfTicket(const std::filesystem::path& path) {
  const auto name = path.filename().u8string();
  return {name.begin(), name.end()};
}

AskedPorts portsOfNewestRun(const std::vector<FolderSummary>& sets) {
  // Relies on order: the first set holds the newest run, and that run is last in its log.
  if (sets.empty() || sets.front().log.runs.empty()) return {};
  const auto& probes = sets.front().log.runs.back().probes;
  if (probes.size() != 2 || probes[0].port == probes[1].port) return {};
  return {probes[0].port, probes[1].port};
}

TicketResult readTicket(const std::filesystem::path& path, const std::optional<AskedPorts>& given,
                        const TicketReading& reading) {
  TicketResult result;
  result.name = nameOfTicket(path);
  const auto setsFor = [&](const AskedPorts& ports) {
    return reading ? reading(path, ports) : summarizeSets(path, ports);
  };
  try {
    if (given) {
      result.ports = *given;
      result.sets = setsFor(result.ports);
      return result;
    }
    // The findings depend on the ports: read once to learn them, again when the run names any.
    result.sets = setsFor({});
    result.ports = portsOfNewestRun(result.sets);
    if (result.ports.sub || result.ports.req) result.sets = setsFor(result.ports);
  } catch (const FolderUnreadable& error) {
    // A second read can fail after the first succeeded, so sets read without ports are dropped.
    result.sets.clear();
    result.unreadable = error.what();
  } catch (const std::exception& error) {  // memory's too: one hostile ticket ends only itself
    result.sets.clear();
    result.unreadable = std::string("reading it failed: ") + error.what();
  }
  return result;
}

}  // namespace DiagnosticSummary
