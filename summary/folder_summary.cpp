#include "folder_summary.h"

#include <fstream>
#include <set>
#include <system_error>

namespace DiagnosticSummary {
namespace {

constexpr const char* kLogName = "DiagnosticApp.log";
constexpr const char* kFileNames[] = {"DiagnosticApp.log", "netstat1.log", "netstat2.log",
                                      "netstat3.log", "netstat4.log"};
constexpr const char* kSubOption = "zmq_sub_port";
constexpr const char* kReqOption = "zmq_req_port";

// The file's first bound bytes, or nothing when it cannot be opened or read.
std::optional<std::string> readBounded(const std::filesystem::path& file, std::uintmax_t bound,
                                       std::vector<std::string>& notes) {
  const std::string name = file.filename().string();
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  std::ifstream in(file, std::ios::binary);
  if (error || !in) {
    notes.push_back(name + " cannot be read" + (error ? ": " + error.message() : ""));
    return std::nullopt;
  }
  if (size > bound)
    notes.push_back(name + " holds " + std::to_string(size) + " bytes; only its first " +
                    std::to_string(bound) + " were read");
  std::string text(static_cast<std::size_t>(std::min(size, bound)), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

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
  std::error_code error;
  const auto status = std::filesystem::status(folder, error);
  if (error || !std::filesystem::is_directory(status)) {
    throw FolderUnreadable(error ? error.message() : "not a folder");
  }
  std::filesystem::directory_iterator listing(folder, error);
  if (error) throw FolderUnreadable(error.message());

  FolderSummary summary;
  std::optional<std::string> netstat2;
  for (const char* name : kFileNames) {
    const auto file = folder / name;
    if (!std::filesystem::exists(file, error)) continue;
    summary.filesFound.emplace_back(name);
    if (name == std::string(kLogName)) {
      if (auto text = readBounded(file, fileBound, summary.notes)) summary.log = readRuns(*text);
    } else if (name == std::string("netstat2.log")) {
      netstat2 = readBounded(file, fileBound, summary.notes);
    }
  }
  if (!summary.filesFound.empty() && summary.filesFound.front() != kLogName)
    summary.notes.push_back(std::string(kLogName) + " is missing");

  if (netstat2) {
    if (asked.sub)
      summary.netstat.push_back({kSubOption, *asked.sub, linesOfPort(*netstat2, *asked.sub)});
    if (asked.req)
      summary.netstat.push_back({kReqOption, *asked.req, linesOfPort(*netstat2, *asked.req)});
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
