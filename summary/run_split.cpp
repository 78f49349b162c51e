#include "run_split.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "log_texts.h"
#include "probe_verdict.h"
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

}  // namespace

RunSplitter::RunSplitter(std::vector<Run>& runs, LogNotes& notes) : runs_(runs), notes_(notes) {}

void RunSplitter::read(const Message& message) {
  const std::string_view text = message.line.text;
  const std::string_view listing = Texts::kListing.utf8();
  const bool known = startsWith(text, Texts::kProbe.utf8()) ||
                     startsWith(text, Texts::kPathSelected.utf8()) ||
                     startsWith(text, Texts::kFolderError.utf8()) || startsWith(text, listing);
  if (!known) {
    // A text this reader does not know, e.g. from a newer tool: skipped, runs stay as they are.
    ++unknownLines_;
    return;
  }
  // Inside a probe block or listing, another thread id is another run.
  if (run_ && message.line.thread != thread_) {
    endListing(message.lineNumber);
    run_ = nullptr;
  }
  thread_ = message.line.thread;

  const std::string_view rest = text.substr(std::min(text.size(), listing.size()));
  if (pendingEntries_ > 0 && startsWith(text, listing) && !sizeLine(rest)) {
    readEntry(std::string(rest));
    return;
  }
  endListing(message.lineNumber);
  if (startsWith(text, Texts::kProbe.utf8())) {
    readProbeLine(message, text.substr(Texts::kProbe.utf8().size()));
  } else if (startsWith(text, Texts::kPathSelected.utf8())) {
    readPathSelected(message);
  } else if (startsWith(text, Texts::kFolderError.utf8())) {
    readFolderError(message, text.substr(Texts::kFolderError.utf8().size()));
  } else if (startsWith(rest, Texts::kCommandStopped.utf8())) {
    readStoppedCommand(message, rest.substr(Texts::kCommandStopped.utf8().size()), false);
  } else if (startsWith(rest, Texts::kOutputCapped.utf8())) {
    readStoppedCommand(message, rest.substr(Texts::kOutputCapped.utf8().size()), true);
  } else if (std::any_of(Texts::kRunnerFailures.begin(), Texts::kRunnerFailures.end(),
                         [&](std::string_view step) { return startsWith(rest, step); })) {
    readCommandFailure(message, rest);
  } else if (const auto size = sizeLine(rest)) {
    readSizeLine(message, size->first, size->second);
  } else {
    note(message.lineNumber, "a listing entry without its folder's size line");
  }
}

void RunSplitter::finish(std::size_t lastLine) {
  endListing(lastLine);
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

void RunSplitter::startRun(const Message& message) {
  runs_.emplace_back();
  run_ = &runs_.back();
  run_->utcStart = message.line.utcTime;
  run_->localStart = message.line.localTime;
  phase_ = Phase::Probes;
  expected_.clear();
  nextListing_ = 0;
}

void RunSplitter::readPathSelected(const Message& message) {
  if (!run_ || phase_ != Phase::Probes) startRun(message);
  run_->clientFolder = message.line.text.substr(Texts::kPathSelected.utf8().size());
  phase_ = Phase::Selected;
  noteContinuation(message);
}

void RunSplitter::readFolderError(const Message& message, std::string_view rest) {
  const auto seam = rest.find(Texts::kFolderErrorSeam.utf8());
  if (seam == std::string_view::npos) {
    note(message.lineNumber, "a folder error without its error text");
    return;
  }
  Listing& listing = listingOf(message, rest.substr(0, seam));
  std::string error(rest.substr(seam + Texts::kFolderErrorSeam.utf8().size()));
  // The system's text may go on over further lines; Windows ends it with a line break.
  for (const auto& more : message.continuation) {
    if (!more.empty()) error += " " + more;
  }
  listing.error = error;
}

void RunSplitter::readSizeLine(const Message& message, std::string_view folder, long count) {
  Listing& listing = listingOf(message, folder, true);
  listing.size = static_cast<std::size_t>(count);
  pendingEntries_ = *listing.size;
  if (pendingEntries_ == 0) finishListing();
  noteContinuation(message);
}

// The commands run after the listings: their line belongs to the run whose listings came last.
void RunSplitter::readStoppedCommand(const Message& message, std::string_view rest,
                                     bool forOutput) {
  const std::string_view seamText =
      forOutput ? Texts::kOutputCappedSeam.utf8() : Texts::kCommandStoppedSeam.utf8();
  const auto seam = rest.find(seamText);
  const auto limit = seam == std::string_view::npos ? std::nullopt : number(rest.substr(0, seam));
  if (!limit) {
    note(message.lineNumber, forOutput ? "a stopped command without its output limit"
                                       : "a stopped command without its time");
    return;
  }
  if (!run_ || phase_ != Phase::Listings) {
    note(message.lineNumber, "a stopped command before its run's listings");
    return;
  }
  StoppedCommand stopped;
  stopped.command = std::string(rest.substr(seam + seamText.size()));
  if (forOutput) {
    stopped.outputMiB = *limit;
  } else {
    stopped.seconds = *limit;
  }
  run_->stoppedCommands.push_back(std::move(stopped));
  noteContinuation(message);
}

// Like a stopped command's line, it comes after the run's listings; the system's text may go on
// over further lines.
void RunSplitter::readCommandFailure(const Message& message, std::string_view rest) {
  if (!run_ || phase_ != Phase::Listings) {
    note(message.lineNumber, "a failed command before its run's listings");
    return;
  }
  std::string text(rest);
  for (const auto& more : message.continuation) {
    if (!more.empty()) text += " " + more;
  }
  run_->commandFailures.push_back(std::move(text));
}

void RunSplitter::readProbeLine(const Message& message, std::string_view step) {
  if (step == Texts::kProbeStart.utf8()) {
    if (!run_ || phase_ != Phase::Probes || run_->probes.size() >= 2) startRun(message);
    run_->probes.emplace_back();
    noteContinuation(message);
    return;
  }
  if (!run_ || phase_ != Phase::Probes || run_->probes.empty() || run_->probes.back().finished) {
    note(message.lineNumber, "a probe line outside a probe block");
    return;
  }
  PortProbe& probe = run_->probes.back();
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
  const bool continuesError = withSize && run_ && phase_ == Phase::Listings && nextListing_ > 0 &&
                              !run_->listings.empty() && run_->listings.back().error &&
                              !run_->listings.back().size &&
                              sameSeparators(run_->listings.back().folder) == key;
  if (continuesError) return run_->listings.back();
  if (run_ && phase_ == Phase::Listings && !run_->listings.empty() && !run_->listings.back().size) {
    note(message.lineNumber, "the folder before has no size line");
  }
  if (!run_ || phase_ != Phase::Listings || !placeIn(key)) {
    if (!run_ || phase_ == Phase::Listings) startRun(message);
    phase_ = Phase::Listings;
    expected_ = listedFolders(run_->clientFolder);
    nextListing_ = 0;
    if (!placeIn(key)) {
      note(message.lineNumber, "a listing of " + folder + ", which no run lists here");
      nextListing_ = expected_.size();
    }
  }
  run_->listings.push_back(Listing{folder, std::nullopt, std::nullopt, {}, 0});
  if (nextListing_ >= expected_.size()) run_->complete = false;
  return run_->listings.back();
}

// Moves to the place of key in the run's order of listings, at or after the next one.
bool RunSplitter::placeIn(const std::string& key) {
  for (std::size_t i = nextListing_; i < expected_.size(); ++i) {
    if (expected_[i] == key) {
      nextListing_ = i + 1;
      return true;
    }
  }
  return false;
}

void RunSplitter::readEntry(const std::string& name) {
  Listing& listing = run_->listings.back();
  ++listing.entriesRead;
  if (name != "." && name != "..") listing.entries.push_back(name);
  if (--pendingEntries_ == 0) finishListing();
}

void RunSplitter::finishListing() {
  bool all = run_->listings.size() == expected_.size();
  for (const auto& listing : run_->listings) all = all && listing.size;
  run_->complete = all && nextListing_ == expected_.size();
}

void RunSplitter::endListing(std::size_t lineNumber) {
  if (pendingEntries_ == 0) return;
  const Listing& listing = run_->listings.back();
  note(lineNumber, "the listing of " + listing.folder + " ends after " +
                       std::to_string(listing.entriesRead) + " of its " +
                       std::to_string(*listing.size) + " entries");
  pendingEntries_ = 0;
}

}  // namespace DiagnosticSummary
