#include "folder_summary.h"

#include <set>
#include <system_error>

#include "log_texts.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

constexpr std::string_view kLogName = Texts::kLogFileName.utf8();
// Of netstat2.log's lines for one port, how many are shown: a machine has a few connections on a
// port, and a hostile file could make every line one.
constexpr std::size_t kShownPortLines = 50;
constexpr const char* kSubOption = Texts::kSubPortOption;
constexpr const char* kReqOption = Texts::kReqPortOption;

// The command with the ports support asked for; without any, both options with a placeholder.
std::string command(const AskedPorts& asked) {
  const bool none = !asked.sub && !asked.req;
  std::string text = "DiagnosticApp.exe";
  if (none || asked.sub)
    text += " --zmq_sub_port " + (asked.sub ? std::to_string(*asked.sub) : std::string("<port>"));
  if (none || asked.req)
    text += " --zmq_req_port " + (asked.req ? std::to_string(*asked.req) : std::string("<port>"));
  return text;
}

std::vector<Finding> findingsOf(const FolderSummary& summary, const AskedPorts& asked) {
  std::vector<Finding> findings;
  if (summary.filesFound.empty()) {
    findings.push_back(
        {"no-files",
         "The tool found no log folder and so wrote nothing. Please open a Command Prompt, run "
         "mkdir \"%LOCALAPPDATA%\\TavrinDesk\\logs\" there, then run DiagnosticApp.exe again "
         "and send us the files of that folder."});
    return findings;
  }
  const bool hasLog = summary.filesFound.front() == kLogName;
  if (hasLog && summary.log.empty) {
    findings.push_back(
        {"command-line-rejected",
         "The tool did not accept the command and tested nothing. Please type the command by "
         "hand instead of copying it, with two plain hyphens before each option: " +
             command(asked)});
    return findings;
  }
  const bool asked_ = asked.sub || asked.req;
  if (asked_ && !summary.log.runs.empty() && summary.log.runs.back().probes.empty()) {
    findings.push_back(
        {"ports-not-probed",
         "The tool ran but did not test the ports: the options did not reach it (a copied "
         "command often carries dashes such as \xE2\x80\x93 instead of two hyphens). Please type "
         "the command by hand and run it again: " +
             command(asked)});
  }
  std::set<std::uint64_t> pids;
  for (const auto& port : summary.netstat) {
    for (const auto& line : port.lines) {
      if (!line.pid || !pids.insert(*line.pid).second) continue;
      findings.push_back(
          {"pid-on-port", "Process " + std::to_string(*line.pid) + " uses port " +
                              std::to_string(port.port) +
                              ". Please open a Command Prompt, run tasklist /FI \"PID eq " +
                              std::to_string(*line.pid) + "\" and send us what it prints."});
    }
  }
  return findings;
}

std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

}  // namespace

const char* optionOfProbe(const Run& run, std::size_t index, const AskedPorts& asked) {
  if (run.probes.size() == 2) return index == 0 ? kSubOption : kReqOption;
  const auto& port = run.probes.at(index).port;
  if (!port) return nullptr;
  const bool sub = asked.sub && *asked.sub == *port;
  const bool req = asked.req && *asked.req == *port;
  if (sub == req) return nullptr;
  return sub ? kSubOption : kReqOption;
}

FolderSummary summarizeFolder(const std::filesystem::path& folder, const AskedPorts& asked,
                              std::uintmax_t fileBound) {
  ReturnedFolder returned = readReturnedFolder(folder, fileBound);
  FolderSummary summary;
  summary.filesFound = std::move(returned.found);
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
  const std::optional<std::string>& netstat2 = returned.connections;
  if (!summary.filesFound.empty() && summary.filesFound.front() != kLogName)
    summary.notes.push_back(std::string(kLogName) + " is missing");

  if (netstat2) {
    for (const auto& [option, port] : {std::pair{kSubOption, asked.sub}, {kReqOption, asked.req}}) {
      if (!port) continue;
      auto lines = linesOfPort(*netstat2, *port, kShownPortLines);
      if (lines.size() > kShownPortLines) {
        lines.resize(kShownPortLines);
        summary.notes.push_back("netstat2.log: more than " + std::to_string(kShownPortLines) +
                                " lines name port " + std::to_string(*port) + "; only the first " +
                                std::to_string(kShownPortLines) + " are shown");
      }
      summary.netstat.push_back({option, *port, std::move(lines)});
    }
  } else if ((asked.sub || asked.req) && !summary.log.runs.empty()) {
    summary.notes.emplace_back("netstat2.log is missing: no process ids for the ports");
  }
  if (!summary.log.runs.empty() && !summary.log.runs.back().complete)
    summary.notes.emplace_back(
        "the newest run ends before its listings are complete: it was ended from outside or "
        "crashed, or the log was cut short");
  summary.findings = findingsOf(summary, asked);
  return summary;
}

}  // namespace DiagnosticSummary
