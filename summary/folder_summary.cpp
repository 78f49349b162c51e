/*
 * Reads a returned folder into one FolderSummary: the files found, the log's runs, the netstat
 * lines of each asked port and notes on what was unusual. findingsOf runs last, on the filled
 * summary. The two functions before summarizeFolder match a run's probes to the asked ports, and
 * the findings rely on them for names.
 */
#include "folder_summary.h"

#include <system_error>

#include "findings.h"
#include "log_texts.h"
#include "netstat_text.h"
#include "returned_file.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// Of netstat2.log's lines for one port, how many are shown: a machine has a few connections on a
// port, and a hostile file could make every line one.
constexpr std::size_t kShownPortLines = 50;

}  // namespace

// With two probes the place decides. Otherwise the logged number must match exactly one asked
// port, or the result is null.
const char* optionOfProbe(const Run& run, std::size_t index, const AskedPorts& asked) {
  if (run.probes.size() == 2) return index == 0 ? Texts::kSubPortOption : Texts::kReqPortOption;
  const auto& port = run.probes.at(index).port;
  if (!port) return nullptr;
  const bool sub = asked.sub && *asked.sub == *port;
  const bool req = asked.req && *asked.req == *port;
  // Equal means that the number fits neither option, such as 6001 with 5001 and 5002 asked, or
  // fits both.
  if (sub == req) return nullptr;
  return sub ? Texts::kSubPortOption : Texts::kReqPortOption;
}

PortName nameOfProbe(const Run& run, std::size_t index, const AskedPorts& asked) {
  const char* option = optionOfProbe(run, index, asked);
  const auto& logged = run.probes.at(index).port;
  // A number that matches just one asked port outweighs the place: in a run logged as 5002, 5001,
  // the first probe is named as the req port.
  if (logged && logged == asked.sub && logged != asked.req) return {logged, Texts::kSubPortOption};
  if (logged && logged == asked.req && logged != asked.sub) return {logged, Texts::kReqPortOption};
  // An unasked number is kept as logged, with the option its place gives, if any.
  if (logged || !option) return {logged, option};
  // Reached only with two probes: the first of two refused ones without a number becomes
  // asked.sub. Comparing with a std::string compares the text, not the pointers.
  return {option == std::string(Texts::kSubPortOption) ? asked.sub : asked.req, option};
}

FolderSummary summarizeFolder(const std::filesystem::path& folder, const AskedPorts& asked,
                              std::uintmax_t fileBound) {
  ReturnedFolder returned = readReturnedFolder(folder, fileBound);
  FolderSummary summary;
  // Only found and notes are moved out; the other members of returned are still read below.
  summary.filesFound = std::move(returned.found);
  summary.givenEmpty = returned.empty;
  summary.logUnreadable = returned.logUnreadable;
  summary.notes = std::move(returned.notes);
  if (!returned.zip.empty())
    summary.notes.push_back(
        "the tool's files were read from the zip " + utf8Name(returned.zip.filename()) +
        (returned.below ? ", from its folder " + utf8Name(returned.folder.filename())
                        : std::string(", from its top")));
  else if (returned.below)
    summary.notes.push_back("the tool's files were read from the folder " +
                            utf8Name(returned.folder.filename()) + " inside the folder given");
  if (returned.log) summary.log = readRuns(*returned.log);
  // Converted before linesOfPort searches it.
  if (returned.connections) returned.connections = netstatText(*returned.connections);
  const std::optional<std::string>& netstat2 = returned.connections;
  if (!summary.filesFound.empty() && summary.filesFound.front() != Texts::kLogFileName.utf8())
    summary.notes.push_back(std::string(Texts::kLogFileName.utf8()) + " is missing");

  if (netstat2) {
    // The sub port comes first, which also sets the order in which findings list processes and
    // ports.
    for (const auto& [option, port] :
         {std::pair{Texts::kSubPortOption, asked.sub}, {Texts::kReqPortOption, asked.req}}) {
      if (!port) continue;
      auto lines = linesOfPort(*netstat2, *port, kShownPortLines);
      // 51 lines or more are cut to 50 with a note; exactly 50 are shown without one.
      if (lines.size() > kShownPortLines) {
        lines.resize(kShownPortLines);
        summary.notes.push_back("netstat2.log: more than " + std::to_string(kShownPortLines) +
                                " lines name port " + std::to_string(*port) + "; only the first " +
                                std::to_string(kShownPortLines) + " are shown");
      }
      summary.netstat.push_back({option, *port, std::move(lines)});
    }
  } else if ((asked.sub || asked.req) && !summary.log.runs.empty()) {
    // Noted only if a port was asked and the log has a run.
    summary.notes.emplace_back("netstat2.log is missing: no process ids for the ports");
  }
  if (!summary.log.runs.empty() && !summary.log.runs.back().complete)
    summary.notes.emplace_back(
        "the newest run ends before its listings are complete: it was ended from outside or "
        "crashed, or the log was cut short");
  // Must stay after the steps above: it reads filesFound, log and netstat.
  summary.findings = findingsOf(summary, asked);
  return summary;
}

}  // namespace DiagnosticSummary
