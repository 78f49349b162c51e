#include "decide/folder_summary.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "decide/chosen_copies.h"
#include "decide/findings.h"
#include "decide/utc_time.h"
#include "diagnosticlog/log_texts.h"
#include "given/reading_service.h"
#include "given/returned_file.h"
#include "given/returned_source.h"
#include "read/netstat_text.h"
#include "tavrin/g3integration/calendar_time.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// Of netstat2.log's lines for one port, how many are shown: a machine has a few connections on a
// port, and a hostile file could make every line one.
constexpr std::size_t kShownPortLines = 50;

}  // namespace

const char* optionOfProbe(const Run& run, std::size_t index, const AskedPorts& asked) {
  if (run.probes.size() == 2) return index == 0 ? Texts::kSubPortOption : Texts::kReqPortOption;
  const auto& port = run.probes.at(index).port;
  if (!port) return nullptr;
  const bool sub = asked.sub && *asked.sub == *port;
  const bool req = asked.req && *asked.req == *port;
  if (sub == req) return nullptr;
  return sub ? Texts::kSubPortOption : Texts::kReqPortOption;
}

PortName nameOfProbe(const Run& run, std::size_t index, const AskedPorts& asked) {
  const char* option = optionOfProbe(run, index, asked);
  const auto& logged = run.probes.at(index).port;
  if (logged && logged == asked.sub && logged != asked.req) return {logged, Texts::kSubPortOption};
  if (logged && logged == asked.req && logged != asked.sub) return {logged, Texts::kReqPortOption};
  if (logged || !option) return {logged, option};
  return {option == std::string(Texts::kSubPortOption) ? asked.sub : asked.req, option};
}

namespace {

// Runs are in the order the log holds them, the newest written last: one that starts before the
// run above it was made after the machine's clock was set back.
void noteClockChanges(const std::vector<Run>& runs, std::vector<std::string>& notes) {
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (runs[i].utcStart >= runs[i - 1].utcStart) continue;
    notes.push_back("the machine's clock was set back between run " + std::to_string(i) +
                    " and run " + std::to_string(i + 1) + ": run " + std::to_string(i + 1) +
                    " starts " + runs[i].utcStart + " UTC, before run " + std::to_string(i) + " (" +
                    runs[i - 1].utcStart + " UTC); the runs are shown in the order written");
  }
}

// "2026-12-18 12:10:05", as the log writes a local time.
std::string wallClockText(const std::tm& time) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  return text;
}

// The texts Windows wrote into the files in its own language: netstat2.log, the system's error
// texts in the log, and the folder names that Explorer gave a copy.
std::vector<FilesText> filesTexts(const FolderSummary& summary,
                                  const std::optional<std::string>& netstat2) {
  std::vector<FilesText> texts = {{"where the files were", summary.where}};
  if (netstat2) texts.push_back({Texts::kConnectionsFileName, *netstat2});
  const std::string_view log = Texts::kLogFileName.utf8();
  for (const auto& run : summary.log.runs) {
    for (const auto& listing : run.listings) {
      if (listing.error) texts.push_back({log, *listing.error});
    }
    for (const auto& probe : run.probes) texts.push_back({log, probe.detail});
    for (const auto& failure : run.commandFailures) texts.push_back({log, failure});
  }
  return texts;
}

// Support gave no ports and a reply asks to run the tool again: where its command's ports came
// from.
void notePortsOfReply(FolderSummary& summary, const AskedPorts& asked) {
  if (asked.sub || asked.req) return;
  if (std::any_of(summary.findings.begin(), summary.findings.end(), asksToRunAgain))
    summary.notes.push_back(portsOfCommandNote(portsForReply(summary, asked)));
}

FolderSummary summarizeSet(ReturnedFolder returned, const AskedPorts& asked) {
  FolderSummary summary;
  summary.where = std::move(returned.where);
  summary.path = std::move(returned.path);
  summary.filesFound = std::move(returned.found);
  summary.logUnreadable = returned.logUnreadable;
  summary.notes = std::move(returned.notes);
  if (summary.where != kGivenFolder)
    summary.notes.push_back("the tool's files were read from " + summary.where);
  if (returned.packed) {
    summary.packedUtc = utcText(UtcSeconds(std::chrono::seconds(*returned.packed)));
    summary.packedLocal =
        wallClockText(TavrinDesk::Log::g3integration::localCalendarTime(*returned.packed));
  }
  // The later copies were read with the first (returned_folder.h); each is taken once.
  const CopyReader readCopy = [&](std::string_view file,
                                  std::size_t copy) -> std::optional<std::string> {
    auto& others =
        file == Texts::kLogFileName.utf8() ? returned.otherLogs : returned.otherConnections;
    if (copy == 0 || copy > others.size()) return std::nullopt;
    return std::exchange(others[copy - 1], std::nullopt);
  };
  summary.log = chosenLog(returned, readCopy, summary.logUnreadable, summary.notes);
  returned.log.reset();  // what the report shows is in the runs now
  chooseNetstatCopies(returned, summary.log, readCopy, summary.notes);
  noteClockChanges(summary.log.runs, summary.notes);
  if (returned.connections) returned.connections = netstatText(*returned.connections);
  const std::optional<std::string>& netstat2 = returned.connections;
  if (!summary.filesFound.empty() && summary.filesFound.front() != Texts::kLogFileName.utf8())
    summary.notes.push_back(std::string(Texts::kLogFileName.utf8()) + " is missing");

  const std::string connectionsName(Texts::kConnectionsFileName);
  // The ports asked, else those a run probed: a folder dropped on the reader gets its listeners.
  const AskedPorts looked = portsForReply(summary, asked);
  if (netstat2) {
    for (const auto& [option, port] :
         {std::pair{Texts::kSubPortOption, looked.sub}, {Texts::kReqPortOption, looked.req}}) {
      if (!port) continue;
      auto lines = linesOfPort(*netstat2, *port, kShownPortLines);
      if (lines.size() > kShownPortLines) {
        lines.resize(kShownPortLines);
        summary.notes.push_back(connectionsName + ": more than " + std::to_string(kShownPortLines) +
                                " lines name port " + std::to_string(*port) + "; only the first " +
                                std::to_string(kShownPortLines) + " are shown");
      }
      summary.netstat.push_back({option, *port, std::move(lines)});
    }
  } else if ((looked.sub || looked.req) && !summary.log.runs.empty()) {
    summary.notes.push_back(connectionsName + " is missing: no process ids for the ports");
  }
  if (!summary.log.runs.empty() && !summary.log.runs.back().complete)
    summary.notes.emplace_back(
        "the newest run ends before its listings are complete: it was ended from outside or "
        "crashed, or the log was cut short");
  summary.language = languageOfFiles(filesTexts(summary, netstat2));
  summary.findings = findingsOf(summary, asked);
  notePortsOfReply(summary, asked);
  return summary;
}

// The newest run's start, for ordering sets; "" for a set without runs.
std::string newestStart(const FolderSummary& summary) {
  return summary.log.runs.empty() ? std::string() : summary.log.runs.back().utcStart;
}

}  // namespace

std::vector<FolderSummary> summarizeSets(const std::filesystem::path& given,
                                         const AskedPorts& asked, std::uintmax_t fileBound) {
  return summarizeSets(
      [&](const std::function<void(ReturnedFolder)>& onSet) {
        return readHere(given, fileBound, SIZE_MAX, onSet);
      },
      asked);
}

std::vector<FolderSummary> summarizeSets(const ReadGiven& readGiven, const AskedPorts& asked) {
  std::vector<FolderSummary> summaries;
  const ReadEnd sets = readGiven(
      [&](ReturnedFolder set) { summaries.push_back(summarizeSet(std::move(set), asked)); });
  if (sets.unreadable) throw FolderUnreadable(*sets.unreadable);
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const FolderSummary& a, const FolderSummary& b) {
                     return newestStart(a) > newestStart(b);
                   });
  if (summaries.empty()) {
    FolderSummary none;
    none.givenEmpty = sets.empty;
    if (!sets.contents.empty()) none.notes.push_back(sets.contents);
    none.findings = findingsOf(none, asked);
    notePortsOfReply(none, asked);
    summaries.push_back(std::move(none));
  }
  auto& first = summaries.front().notes;
  first.insert(first.end(), sets.notes.begin(), sets.notes.end());
  if (summaries.size() > 1)
    first.push_back(std::to_string(summaries.size()) +
                    " sets of the tool's files were found; each is reported, the set with the "
                    "newest run first");
  return summaries;
}

}  // namespace DiagnosticSummary
