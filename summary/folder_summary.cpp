#include "folder_summary.h"

#include <fstream>
#include <system_error>

#include "findings.h"

namespace DiagnosticSummary {
namespace {

constexpr const char* kLogName = kToolFiles[0];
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

PortName nameOfProbe(const Run& run, std::size_t index, const AskedPorts& asked) {
  const char* option = optionOfProbe(run, index, asked);
  const auto& logged = run.probes.at(index).port;
  if (logged && logged == asked.sub && logged != asked.req) return {logged, kSubOption};
  if (logged && logged == asked.req && logged != asked.sub) return {logged, kReqOption};
  if (logged || !option) return {logged, option};
  return {option == std::string(kSubOption) ? asked.sub : asked.req, option};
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
  for (const char* name : kToolFiles) {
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
