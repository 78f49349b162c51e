#include "read/run_split.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "diagnosticlog/log_texts.h"
#include "read/probe_verdict.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A whole number of at most nine digits, or nothing.
std::optional<long> number(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The size line's folder and count, when rest (after the listing's prefix) is one. An entry
// named "...DesktopSync listing size:<digits>" would read the same: it is taken for the size
// line that follows a listing cut short.
std::optional<std::pair<std::string_view, long>> sizeLine(std::string_view rest) {
  const std::string_view listed = Texts::kListedFolder.utf8();
  const std::string_view sizeSeam = Texts::kListingSize.utf8();
  const auto seam = rest.rfind(sizeSeam);
  if (seam == std::string_view::npos) return std::nullopt;
  const auto folder = rest.substr(0, seam);
  const auto count = number(rest.substr(seam + sizeSeam.size()));
  if (!count || folder.size() < listed.size() ||
      folder.substr(folder.size() - listed.size()) != listed)
    return std::nullopt;
  return std::make_pair(folder, *count);
}

// A stopped command's limit and command line, when rest (after its prefix) holds them.
std::optional<std::pair<long, std::string_view>> stoppedParts(std::string_view rest,
                                                              bool forOutput) {
  const std::string_view seamText =
      forOutput ? Texts::kOutputCappedSeam.utf8() : Texts::kCommandStoppedSeam.utf8();
  const auto seam = rest.find(seamText);
  if (seam == std::string_view::npos) return std::nullopt;
  const auto limit = number(rest.substr(0, seam));
  if (!limit) return std::nullopt;
  return std::make_pair(*limit, rest.substr(seam + seamText.size()));
}

// The text after the listing's prefix, for a line that starts with it.
std::string_view listingRest(std::string_view text) {
  const std::string_view listing = Texts::kListing.utf8();
  return startsWith(text, listing) ? text.substr(listing.size()) : std::string_view();
}

// Both separators count alike, as in the tool.
std::string sameSeparators(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// The folders a run lists, in its order, as the log shows them.
std::vector<std::string> listedFolders(const std::optional<std::string>& clientFolder) {
  const std::wstring install =
      clientFolder ? TavrinDesk::utf8ToWide(clientFolder->c_str()) : std::wstring();
  std::vector<std::string> folders;
  for (const auto& folder : Texts::listedFolders(install))
    folders.push_back(sameSeparators(TavrinDesk::wideToUtf8(folder)));
  return folders;
}

// "runs 2 and 3", "runs 1, 2 and 4".
std::string runNumbers(const std::vector<std::size_t>& indexes) {
  std::string text = "runs ";
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (i > 0) text += i + 1 == indexes.size() ? " and " : ", ";
    text += std::to_string(indexes[i] + 1);
  }
  return text;
}

}  // namespace

RunSplitter::RunSplitter(std::vector<Run>& runs, LogNotes& notes) : runs_(runs), notes_(notes) {}

// Nothing for a text this reader does not know.
std::optional<RunSplitter::Kind> RunSplitter::kindOf(std::string_view text) {
  if (startsWith(text, Texts::kProbe.utf8()))
    return text.substr(Texts::kProbe.utf8().size()) == Texts::kProbeStart.utf8() ? Kind::ProbeStart
                                                                                 : Kind::ProbeStep;
  if (startsWith(text, Texts::kPathSelected.utf8())) return Kind::PathSelected;
  if (startsWith(text, Texts::kFolderError.utf8())) return Kind::FolderError;
  if (!startsWith(text, Texts::kListing.utf8())) return std::nullopt;
  const std::string_view rest = listingRest(text);
  if (startsWith(rest, Texts::kCommandStopped.utf8())) return Kind::CommandStopped;
  if (startsWith(rest, Texts::kOutputCapped.utf8())) return Kind::OutputCapped;
  if (std::any_of(Texts::kRunnerFailures.begin(), Texts::kRunnerFailures.end(),
                  [&](std::string_view step) { return startsWith(rest, step); }))
    return Kind::CommandFailure;
  if (sizeLine(rest)) return Kind::Size;
  return Kind::Entry;
}

void RunSplitter::read(const Message& message) {
  const std::string_view text = message.line.text;
  const auto kind = kindOf(text);
  if (!kind) {
    // A text this reader does not know, e.g. from a newer tool: skipped, runs stay as they are.
    ++unknownLines_;
    return;
  }
  const auto found = open_.find(message.line.thread);
  Open* own = found == open_.end() ? nullptr : &found->second;
  errorAfterEntriesBefore_ = own && own->errorAfterEntries;
  if (own) own->errorAfterEntries = false;
  if (own && own->pendingEntries > 0 && startsWith(text, Texts::kListing.utf8()) &&
      *kind != Kind::Size) {
    run_ = own;
    readEntry(listingRest(text), message.lineNumber);
    placed(message, true);
    return;
  }
  if (own) {
    const bool inside = own->pendingEntries > 0 || inProbeBlock(*own);
    const bool continues = *kind == Kind::ProbeStep && inProbeBlock(*own);
    if (own->interruptedAt && inside && !continues) {
      // Another run's lines came inside its probe block or listing, and its thread id now writes
      // what does not go on there: the run was cut where they came, and this is a later run that
      // got the same id.
      endListing(*own, *own->interruptedAt);
      open_.erase(found);
      own = nullptr;
    } else {
      endListing(*own, message.lineNumber);
    }
  }
  if (const auto why = misfit(message, *kind, own)) {
    // No run of its own thread id takes it: as ever, a changed thread id ends the run before.
    if (lastRun_ && lastThread_ != message.line.thread) closeLast(message.lineNumber);
    note(message.lineNumber, *why);
    return;
  }
  const std::optional<std::size_t> before = own ? std::optional(own->index) : std::nullopt;
  run_ = own;
  place(message, *kind);
  placed(message, before == run_->index);
}

void RunSplitter::finish(std::size_t lastLine) {
  std::vector<Open*> byAge;
  for (auto& [thread, open] : open_) byAge.push_back(&open);
  std::sort(byAge.begin(), byAge.end(),
            [](const Open* a, const Open* b) { return a->index < b->index; });
  for (Open* open : byAge) endListing(*open, open->interruptedAt.value_or(lastLine));
  noteOverlaps();
  if (unknownLines_ > 0)
    notes_.add(std::to_string(unknownLines_) +
               " log line(s) with a text this reader does not know were skipped");
}

void RunSplitter::note(std::size_t lineNumber, const std::string& what) {
  notes_.addAt(Texts::kLogFileName.utf8(), lineNumber, what);
}

void RunSplitter::noteContinuation(const Message& message) {
  if (message.continuedLines > 0)
    note(message.lineNumber + 1, "not in the log's layout (a torn or foreign line)");
}

// Why message has no place in own, the open run of its thread id, nor starts a run.
std::optional<std::string> RunSplitter::misfit(const Message& message, Kind kind,
                                               const Open* own) const {
  const std::string_view text = message.line.text;
  const std::string_view rest = listingRest(text);
  const bool afterListings = own && own->phase == Phase::Listings;
  switch (kind) {
    case Kind::ProbeStep:
      if (own && inProbeBlock(*own)) return std::nullopt;
      return "a probe line outside a probe block";
    case Kind::FolderError:
      if (text.substr(Texts::kFolderError.utf8().size()).find(Texts::kFolderErrorSeam.utf8()) !=
          std::string_view::npos)
        return std::nullopt;
      return "a folder error without its error text";
    case Kind::CommandStopped:
      if (!stoppedParts(rest.substr(Texts::kCommandStopped.utf8().size()), false))
        return "a stopped command without its time";
      if (afterListings) return std::nullopt;
      return "a stopped command before its run's listings";
    case Kind::OutputCapped:
      if (!stoppedParts(rest.substr(Texts::kOutputCapped.utf8().size()), true))
        return "a stopped command without its output limit";
      if (afterListings) return std::nullopt;
      return "a stopped command before its run's listings";
    case Kind::CommandFailure:
      if (afterListings) return std::nullopt;
      return "a failed command before its run's listings";
    case Kind::Entry:
      return "a listing entry without its folder's size line";
    case Kind::ProbeStart:
    case Kind::PathSelected:
    case Kind::Size:
      return std::nullopt;
  }
  return std::nullopt;
}

bool RunSplitter::inProbeBlock(const Open& open) const {
  const Run& run = runs_[open.index];
  return open.phase == Phase::Probes && !run.probes.empty() && !run.probes.back().finished;
}

// Hands message, which misfit() let through, to the run it belongs to; run_ is its thread's
// open run or nothing.
void RunSplitter::place(const Message& message, Kind kind) {
  const std::string_view text = message.line.text;
  const std::string_view rest = listingRest(text);
  switch (kind) {
    case Kind::ProbeStart:
    case Kind::ProbeStep:
      readProbeLine(message, text.substr(Texts::kProbe.utf8().size()));
      break;
    case Kind::PathSelected:
      readPathSelected(message);
      break;
    case Kind::FolderError:
      readFolderError(message, text.substr(Texts::kFolderError.utf8().size()));
      break;
    case Kind::CommandStopped:
      readStoppedCommand(message, rest.substr(Texts::kCommandStopped.utf8().size()), false);
      break;
    case Kind::OutputCapped:
      readStoppedCommand(message, rest.substr(Texts::kOutputCapped.utf8().size()), true);
      break;
    case Kind::CommandFailure:
      readCommandFailure(message, rest);
      break;
    case Kind::Size: {
      const auto size = sizeLine(rest);
      readSizeLine(message, size->first, size->second);
      break;
    }
    case Kind::Entry:
      break;  // misfit() keeps it out
  }
}

// resumed: the message went on with a run that was open before it.
void RunSplitter::placed(const Message& message, bool resumed) {
  if (lastRun_ && *lastRun_ != run_->index) {
    if (resumed) overlapped(*lastRun_, run_->index);
    if (Open* last = lastOpen()) last->interruptedAt = message.lineNumber;
  }
  lastRun_ = run_->index;
  lastThread_ = message.line.thread;
  run_->interruptedAt.reset();
}

RunSplitter::Open* RunSplitter::lastOpen() {
  if (!lastRun_) return nullptr;
  const auto found = open_.find(lastThread_);
  return found != open_.end() && found->second.index == *lastRun_ ? &found->second : nullptr;
}

void RunSplitter::closeLast(std::size_t lineNumber) {
  if (Open* last = lastOpen()) {
    endListing(*last, lineNumber);
    open_.erase(lastThread_);
  }
  lastRun_.reset();
}

void RunSplitter::overlapped(std::size_t earlier, std::size_t later) {
  const std::size_t a = groupOf(earlier);
  const std::size_t b = groupOf(later);
  overlapGroup_[std::max(a, b)] = std::min(a, b);
}

// The first run of index's group of overlapping runs.
std::size_t RunSplitter::groupOf(std::size_t index) {
  while (overlapGroup_[index] != index) {
    overlapGroup_[index] = overlapGroup_[overlapGroup_[index]];
    index = overlapGroup_[index];
  }
  return index;
}

// One note per group of runs whose lines are interleaved, in the order of the group's first run;
// as for other notes, a few are shown and the rest counted.
void RunSplitter::noteOverlaps() {
  std::map<std::size_t, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < overlapGroup_.size(); ++i) groups[groupOf(i)].push_back(i);
  std::size_t overlapping = 0;
  for (const auto& [first, members] : groups) {
    if (members.size() < 2 || overlapping++ >= LogNotes::kShownPerKind) continue;
    notes_.add(runNumbers(members) +
               " overlapped: the tool ran more than once at the same time, their lines are "
               "interleaved in the log and were told apart by thread id");
  }
  if (overlapping > LogNotes::kShownPerKind)
    notes_.add("and " + std::to_string(overlapping - LogNotes::kShownPerKind) +
               " more group(s) of runs that overlapped");
}

Run& RunSplitter::current() { return runs_[run_->index]; }

void RunSplitter::startRun(const Message& message) {
  Run run;
  run.utcStart = message.line.utcTime;
  run.localStart = message.line.localTime;
  runs_.push_back(std::move(run));
  overlapGroup_.push_back(runs_.size() - 1);
  // A later run that got the thread id of an earlier one: the earlier one is over.
  run_ = &open_[message.line.thread];
  *run_ = Open{};
  run_->index = runs_.size() - 1;
}

void RunSplitter::readPathSelected(const Message& message) {
  if (!run_ || run_->phase != Phase::Probes) startRun(message);
  current().clientFolder = message.line.text.substr(Texts::kPathSelected.utf8().size());
  run_->phase = Phase::Selected;
  noteContinuation(message);
}

void RunSplitter::readFolderError(const Message& message, std::string_view rest) {
  const auto seam = rest.find(Texts::kFolderErrorSeam.utf8());
  Listing& listing = listingOf(message, rest.substr(0, seam));
  std::string error(rest.substr(seam + Texts::kFolderErrorSeam.utf8().size()));
  // The system's text may go on over further lines; Windows ends it with a line break.
  for (const auto& more : message.continuation) {
    if (!more.empty()) error += " " + more;
  }
  listing.error = error;
}

void RunSplitter::readSizeLine(const Message& message, std::string_view folder, long count) {
  // An error line after a listing's entries, then a size line of 0 for the same folder: the error
  // was that of the folder listed again, which could not be opened (an opened folder lists at
  // least "." and ".."), not the end of the listing before.
  std::optional<std::string> nextOnesError;
  if (count == 0 && errorAfterEntriesBefore_ && !current().listings.empty() &&
      sameSeparators(current().listings.back().folder) == sameSeparators(std::string(folder))) {
    nextOnesError = std::move(current().listings.back().error);
    current().listings.back().error.reset();
  }
  Listing& listing = listingOf(message, folder, true);
  if (nextOnesError) listing.error = std::move(nextOnesError);
  listing.size = static_cast<std::size_t>(count);
  run_->pendingEntries = *listing.size;
  if (run_->pendingEntries == 0) finishListing();
  noteContinuation(message);
}

// The commands run after the listings: their line belongs to the run of its thread id whose
// listings came last.
void RunSplitter::readStoppedCommand(const Message& message, std::string_view rest,
                                     bool forOutput) {
  const auto parts = stoppedParts(rest, forOutput);
  StoppedCommand stopped;
  stopped.command = std::string(parts->second);
  if (forOutput) {
    stopped.outputMiB = parts->first;
  } else {
    stopped.seconds = parts->first;
  }
  current().stoppedCommands.push_back(std::move(stopped));
  noteContinuation(message);
}

// Like a stopped command's line, it comes after the run's listings; the system's text may go on
// over further lines.
void RunSplitter::readCommandFailure(const Message& message, std::string_view rest) {
  std::string text(rest);
  for (const auto& more : message.continuation) {
    if (!more.empty()) text += " " + more;
  }
  current().commandFailures.push_back(std::move(text));
}

void RunSplitter::readProbeLine(const Message& message, std::string_view step) {
  if (step == Texts::kProbeStart.utf8()) {
    if (!run_ || run_->phase != Phase::Probes || current().probes.size() >= 2) startRun(message);
    current().probes.emplace_back();
    noteContinuation(message);
    return;
  }
  PortProbe& probe = current().probes.back();
  // The steps that are followed by another.
  for (const auto known : {Texts::kStartedUp.utf8(), Texts::kSocketCreated.utf8(),
                           Texts::kSent.utf8(), Texts::kReceived.utf8()}) {
    if (step == known) {
      noteContinuation(message);
      return;
    }
  }
  if (startsWith(step, Texts::kConnected.utf8())) {
    const auto port = number(step.substr(Texts::kConnected.utf8().size()));
    if (port) probe.port = static_cast<int>(*port);
    noteContinuation(message);
    return;
  }
  const bool reply = startsWith(step, Texts::kServerResponse.utf8());
  ProbeEnd end = probeEnd(step, message.continuedLines > 0);
  probe.finished = true;
  probe.verdict = end.verdict;
  probe.detail = std::move(end.detail);
  if (!reply) noteContinuation(message);
}

// The listing of folder in the current run, or in a new one when the run's order has no
// place for it. withSize: a size line, which ends the folder's error line's listing.
Listing& RunSplitter::listingOf(const Message& message, std::string_view folderText,
                                bool withSize) {
  const std::string folder(folderText);
  const std::string key = sameSeparators(folder);
  const bool inListings = run_ && run_->phase == Phase::Listings;
  const bool continuesError = withSize && inListings && run_->nextListing > 0 &&
                              !current().listings.empty() && current().listings.back().error &&
                              !current().listings.back().size &&
                              sameSeparators(current().listings.back().folder) == key;
  if (continuesError) return current().listings.back();
  // A listing that stopped part-way: its folder's error line follows its entries.
  const bool endsListing = !withSize && inListings && !current().listings.empty() &&
                           current().listings.back().size && !current().listings.back().error &&
                           sameSeparators(current().listings.back().folder) == key;
  if (endsListing) {
    run_->errorAfterEntries = true;
    return current().listings.back();
  }
  if (inListings && !current().listings.empty() && !current().listings.back().size) {
    note(message.lineNumber, "the folder before has no size line");
  }
  if (!inListings || !placeIn(key)) {
    if (!run_ || inListings) startRun(message);
    run_->phase = Phase::Listings;
    run_->expected = listedFolders(current().clientFolder);
    run_->nextListing = 0;
    if (!placeIn(key)) {
      note(message.lineNumber, "a listing of " + folder + ", which no run lists here");
      run_->nextListing = run_->expected.size();
    }
  }
  current().listings.push_back(Listing{folder, std::nullopt, std::nullopt, {}, 0});
  if (run_->nextListing >= run_->expected.size()) current().complete = false;
  return current().listings.back();
}

// Moves to the place of key in the run's order of listings, at or after the next one.
bool RunSplitter::placeIn(const std::string& key) {
  for (std::size_t i = run_->nextListing; i < run_->expected.size(); ++i) {
    if (run_->expected[i] == key) {
      run_->nextListing = i + 1;
      return true;
    }
  }
  return false;
}

void RunSplitter::readEntry(std::string_view name, std::size_t lineNumber) {
  Listing& listing = current().listings.back();
  ++listing.entriesRead;
  if (name != "." && name != "..") {
    // A file name on Windows is at most 255 UTF-16 units: a longer one is no real entry, and
    // keeping it whole would let a hostile log fill memory and the report.
    if (name.size() > kEntryNameBound) {
      std::size_t end = kEntryNameBound;
      while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0U) == 0x80U) --end;
      name = name.substr(0, end);
      note(lineNumber,
           "an entry name longer than " + std::to_string(kEntryNameBound) + " bytes, cut there");
    }
    listing.entries.emplace_back(name);
  }
  if (--run_->pendingEntries == 0) finishListing();
}

void RunSplitter::finishListing() {
  Run& run = current();
  bool all = run.listings.size() == run_->expected.size();
  for (const auto& listing : run.listings) all = all && listing.size;
  run.complete = all && run_->nextListing == run_->expected.size();
}

void RunSplitter::endListing(Open& open, std::size_t lineNumber) {
  if (open.pendingEntries == 0) return;
  const Listing& listing = runs_[open.index].listings.back();
  note(lineNumber, "the listing of " + listing.folder + " ends after " +
                       std::to_string(listing.entriesRead) + " of its " +
                       std::to_string(*listing.size) + " entries");
  open.pendingEntries = 0;
}

}  // namespace DiagnosticSummary
