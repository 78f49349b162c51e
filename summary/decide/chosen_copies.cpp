/*
 * Decides which of several copies a report is made of and says why in a note. chosenLog parses
 * each log copy in turn and keeps the best by newer; the start of that log's last run then becomes
 * the time chooseNetstatCopies measures write times against through copyForRun. Both take copy 0
 * as already held in the ReturnedFolder and fetch others with the CopyReader, and with fewer than
 * two copies listed neither adds a note.
 */
#include "decide/chosen_copies.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "diagnosticlog/log_texts.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// A copy written this many seconds before the run's start still counts as after it: a zip keeps
// times to two seconds.
constexpr std::int64_t kTimeSlack = 2;

// Times an archive may claim beyond these years are shown as they are stored.
constexpr std::int64_t kLatestShown = 253402300799;  // 9999-12-31 23:59:59 UTC

// 90061 is one day and 3661 seconds, so it gives 1970-01-02 01:01:01 UTC. The range check keeps
// the year within the four digits of the format.
std::string utcText(std::int64_t seconds) {
  if (seconds < 0 || seconds > kLatestShown)
    return std::to_string(seconds) + " seconds after 1970 (UTC)";
  using namespace std::chrono;
  const sys_seconds at{std::chrono::seconds{seconds}};
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld UTC", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(time.hours().count()),
                long(time.minutes().count()), long(time.seconds().count()));
  return text;
}

std::string writtenText(const FoundCopy& copy) {
  return copy.time ? "written " + utcText(*copy.time) : std::string("its time unknown");
}

// Of a copy that could be read (log), when its newest run started.
std::string newestRunText(const ReadLog* log) {
  if (!log) return "it cannot be read";
  if (log->runs.empty()) return "it holds no run";
  return "its newest run started " + log->runs.back().utcStart + " UTC";
}

// "DiagnosticApp.log is in the folder 2 times: ..."
std::string copiesNote(std::string_view file, std::size_t count, const std::string& chosen,
                       const std::string& why, const std::string& others) {
  return std::string(file) + " is in the folder " + std::to_string(count) + " times: " + chosen +
         " was read, " + why + "; the other" + (count > 2 ? "s: " : ": ") + others;
}

// Of the copies, the one written nearest after start, else the latest written, else the first.
std::size_t copyForRun(const std::vector<FoundCopy>& copies, std::optional<std::int64_t> start) {
  std::optional<std::size_t> after;
  std::optional<std::size_t> latest;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const auto& time = copies[i].time;
    if (!time) continue;
    // The earliest time that passes wins: with start 100 and times 97, 99 and 105, 97 fails (97 +
    // 2 < 100) and 99 beats 105. Strict comparisons here and below keep the lower index on equal
    // times.
    if (start && *time + kTimeSlack >= *start && (!after || *time < *copies[*after].time))
      after = i;
    if (!latest || *time > *copies[*latest].time) latest = i;
  }
  // Index 0 when no copy has a time, so copies must not be empty.
  return after ? *after : latest.value_or(0);
}

// Whether log is newer than best: it holds best's runs and more (a later download of the file
// the tool appends to, whatever its clock said), or else its newest run started later.
bool newer(const ReadLog& log, const ReadLog& best, bool& holdsOther) {
  // Runs are matched by their start text alone. An empty log counts as no prefix and is left to
  // the comparison of starts below, where its empty text sorts before any other.
  const auto startsWith = [](const std::vector<Run>& longer, const std::vector<Run>& shorter) {
    return longer.size() > shorter.size() && !shorter.empty() &&
           std::equal(shorter.begin(), shorter.end(), longer.begin(),
                      [](const Run& a, const Run& b) { return a.utcStart == b.utcStart; });
  };
  if (startsWith(log.runs, best.runs)) {
    // Set only when log wins, so that the caller's flag goes on describing the best copy.
    holdsOther = true;
    return true;
  }
  // Without this, a clock set back would let the shorter log win: best with starts 10:00, 12:00,
  // 09:00 ends earlier than log with 10:00, 12:00.
  if (startsWith(best.runs, log.runs)) return false;
  const auto start = [](const ReadLog& read) {
    return read.runs.empty() ? std::string() : read.runs.back().utcStart;
  };
  // Year-first, fixed-width texts sort in time order. Equal starts keep best, the earlier copy.
  if (start(log) <= start(best)) return false;
  holdsOther = false;
  return true;
}

}  // namespace

// A 9 in the layout stands for any digit and the rest must match exactly. Text after the seconds
// is ignored, so .028 is dropped.
std::optional<std::int64_t> secondsOfLogTime(std::string_view time) {
  static constexpr std::string_view kLayout = "9999-99-99 99:99:99";
  if (time.size() < kLayout.size()) return std::nullopt;
  int parts[6] = {};
  std::size_t part = 0;
  for (std::size_t i = 0; i < kLayout.size(); ++i) {
    const bool digit = time[i] >= '0' && time[i] <= '9';
    if (kLayout[i] != '9') {
      if (time[i] != kLayout[i]) return std::nullopt;
      // Each separator moves on to the next number: 2026-12-17 07:35:27 fills parts with 2026, 12,
      // 17, 7, 35, 27.
      ++part;
      continue;
    }
    if (!digit) return std::nullopt;
    parts[part] = parts[part] * 10 + (time[i] - '0');
  }
  using namespace std::chrono;
  const year_month_day date{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                            day{static_cast<unsigned>(parts[2])}};
  // ok() turns down days such as 02-30. A second of 60 passes and counts as the first second of
  // the next minute.
  if (!date.ok() || parts[3] > 23 || parts[4] > 59 || parts[5] > 60) return std::nullopt;
  const auto at = sys_days{date} + hours{parts[3]} + minutes{parts[4]} + seconds{parts[5]};
  return at.time_since_epoch().count();
}

ReadLog chosenLog(ReturnedFolder& returned, const CopyReader& readCopy, bool& unreadable,
                  std::vector<std::string>& notes) {
  unreadable = returned.logUnreadable;
  const auto listed = returned.copies.find(Texts::kLogFileName.utf8());
  if (listed == returned.copies.end() || listed->second.size() < 2) {
    if (!returned.log) return {};
    ReadLog log = readRuns(std::move(*returned.log));
    returned.log.reset();
    return log;
  }
  const auto& copies = listed->second;
  std::vector<std::string> newest(copies.size());  // each copy's newest run, as notes say it
  std::optional<ReadLog> best;
  std::size_t bestCopy = 0;
  bool bestHoldsOther = false;  // chosen for holding another copy's runs and more
  for (std::size_t i = 0; i < copies.size(); ++i) {
    std::optional<std::string> bytes =
        i == 0 ? std::move(returned.log) : readCopy(Texts::kLogFileName.utf8(), i);
    if (i == 0) returned.log.reset();
    if (!bytes) {
      newest[i] = newestRunText(nullptr);
      continue;
    }
    ReadLog log = readRuns(std::move(*bytes));
    newest[i] = newestRunText(&log);
    // The first copy that can be read is taken without calling newer, which leaves bestHoldsOther
    // false.
    if (!best || newer(log, *best, bestHoldsOther)) {
      best = std::move(log);
      bestCopy = i;
    }
  }
  // With several copies the folder's own flag no longer counts: one readable copy is enough.
  unreadable = !best;
  if (!best) return {};
  std::string others;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (i != bestCopy)
      others += (others.empty() ? "" : ", ") + copies[i].name + " (" + newest[i] + ")";
  }
  notes.push_back(copiesNote(
      Texts::kLogFileName.utf8(), copies.size(), copies[bestCopy].name,
      best->runs.empty() ? "no copy holding a run"
      : bestHoldsOther   ? "it holds another copy's runs and later ones (" + newest[bestCopy] + ")"
                         : "its newest run being the latest (" + newest[bestCopy] + ")",
      others));
  return std::move(*best);
}

void chooseNetstatCopies(ReturnedFolder& returned, const ReadLog& log, const CopyReader& readCopy,
                         std::vector<std::string>& notes) {
  // No start, for want of a run or of a well-formed time, makes copyForRun fall back to the latest
  // written.
  const std::optional<std::int64_t> start =
      log.runs.empty() ? std::nullopt : secondsOfLogTime(log.runs.back().utcStart);
  for (const auto& command : Texts::kNetworkCommands) {
    const auto listed = returned.copies.find(command.file);
    if (listed == returned.copies.end() || listed->second.size() < 2) continue;
    const auto& copies = listed->second;
    const std::size_t chosen = copyForRun(copies, start);
    std::string others;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      if (i != chosen)
        others +=
            (others.empty() ? "" : ", ") + copies[i].name + " (" + writtenText(copies[i]) + ")";
    }
    // copyForRun does not tell which rule chose, so its test is repeated for the note's wording.
    const bool after = start && copies[chosen].time && *copies[chosen].time + kTimeSlack >= *start;
    const std::string why =
        !copies[chosen].time
            ? "none of them with a known time, the first by its name"
            : writtenText(copies[chosen]) +
                  (after ? ", the nearest after the newest run's start" : ", the latest written");
    notes.push_back(copiesNote(command.file, copies.size(), copies[chosen].name, why, others));
    // Only this file's bytes are replaced; for the others the choice shows in the note alone.
    if (command.file == Texts::kConnectionsFileName && chosen > 0)
      returned.connections = readCopy(command.file, chosen);
  }
}

}  // namespace DiagnosticSummary
