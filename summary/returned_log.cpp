#include "returned_log.h"

#include <cstdlib>
#include <utility>

#include "candidate_set.h"
#include "install_folders.h"
#include "stopped_command_text.h"
#include "tavrin/g3integration/log_line_parse.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticSummary {
namespace {

using TavrinDesk::Log::g3integration::LogLine;
using TavrinDesk::Log::g3integration::parseLogLine;

// The texts as the tool writes them (port_probe.cpp, offline_sync_process.cpp,
// folder_listing.cpp, diagnostics_run.cpp).
constexpr std::string_view kProbe = "rawTCPDiagnosticZMQCall ";
constexpr std::string_view kProbeStart = "Initialising Winsock...";
constexpr std::string_view kConnected = "Connected to 127.0.0.1:";
constexpr std::string_view kServerResp = "Server resp";
constexpr std::string_view kPathSelected =
    "OfflineSyncProcess::readExeParentDirectory path selected: ";
constexpr std::string_view kFolderError =
    "OfflineSyncProcessDiagnostics::getFolderListing() Folder: ";
constexpr std::string_view kFolderErrorSeam = " Error: ";
constexpr std::string_view kListing = "runOfflineSyncProcessDiagnostics: ";
constexpr std::string_view kListingSize = " listing size:";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The probe's steps that are followed by another; any other line ends its block.
constexpr std::string_view kProbeSteps[] = {"Initialised", "Socket created.", "Data Send",
                                            "Reply received"};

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
  static constexpr std::string_view kListed = "DesktopSync";
  const auto seam = rest.rfind(kListingSize);
  if (seam == std::string_view::npos) return std::nullopt;
  const auto folder = rest.substr(0, seam);
  const auto count = number(rest.substr(seam + kListingSize.size()));
  if (!count || folder.size() < kListed.size() ||
      folder.substr(folder.size() - kListed.size()) != kListed)
    return std::nullopt;
  return std::make_pair(folder, *count);
}

// One statement: a line in the log's layout and the lines without a time stamp after it.
struct Message {
  std::size_t lineNumber = 0;
  LogLine line;
  std::vector<std::string> continuation;
};

std::string toUtf8(const std::wstring& text) { return TavrinDesk::wideToUtf8(text); }
std::wstring toWide(const std::string& text) { return TavrinDesk::utf8ToWide(text.c_str()); }

// Both separators count alike, as in the tool.
std::string sameSeparators(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// The folders a run lists, in the order it lists them: DesktopSync below each candidate, the
// install folder (none: the current folder) and the two fixed folders with their backslash.
std::vector<std::string> listedFolders(const std::optional<std::string>& clientFolder) {
  const DiagnosticApp::CandidateSet candidates = {
      clientFolder ? toWide(*clientFolder) : std::wstring(),
      std::wstring(DiagnosticApp::kX86DeskFolder) + L"\\",
      std::wstring(DiagnosticApp::kX86BridgeFolder) + L"\\",
  };
  std::vector<std::string> folders;
  for (const auto& candidate : candidates)
    folders.push_back(sameSeparators(toUtf8(TavrinDesk::joinPath(candidate, L"DesktopSync"))));
  return folders;
}

class RunReader {
 public:
  explicit RunReader(ReadLog& result)
      : result_(result),
        stopped_(toUtf8(DiagnosticApp::kCommandStopped)),
        stoppedSeam_(toUtf8(DiagnosticApp::kCommandStoppedSeam)) {}

  void read(const Message& message) {
    const std::string& text = message.line.text;
    if (pendingEntries_ > 0 && startsWith(text, kListing) &&
        !sizeLine(std::string_view(text).substr(kListing.size()))) {
      readEntry(text.substr(kListing.size()));
      return;
    }
    endListing(message.lineNumber);
    if (startsWith(text, kProbe)) {
      readProbeLine(message, std::string_view(text).substr(kProbe.size()));
    } else if (startsWith(text, kPathSelected)) {
      if (!run_ || phase_ != Phase::Probes) startRun(message);
      run_->clientFolder = text.substr(kPathSelected.size());
      phase_ = Phase::Selected;
      noteContinuation(message);
    } else if (startsWith(text, kFolderError)) {
      const std::string_view rest = std::string_view(text).substr(kFolderError.size());
      const auto seam = rest.find(kFolderErrorSeam);
      if (seam == std::string_view::npos) {
        note(message.lineNumber, "a folder error without its error text");
        return;
      }
      Listing& listing = listingOf(message, rest.substr(0, seam));
      std::string error(rest.substr(seam + kFolderErrorSeam.size()));
      // The system's text may go on over further lines; Windows ends it with a line break.
      for (const auto& more : message.continuation) {
        if (!more.empty()) error += " " + more;
      }
      listing.error = error;
    } else if (startsWith(text, kListing) &&
               startsWith(std::string_view(text).substr(kListing.size()), stopped_)) {
      readStoppedCommand(message, std::string_view(text).substr(kListing.size() + stopped_.size()));
    } else if (startsWith(text, kListing)) {
      const auto size = sizeLine(std::string_view(text).substr(kListing.size()));
      if (!size) {
        note(message.lineNumber, "a listing entry without its folder's size line");
        return;
      }
      Listing& listing = listingOf(message, size->first, true);
      listing.size = static_cast<std::size_t>(size->second);
      pendingEntries_ = listing.size.value_or(0);
      if (pendingEntries_ == 0) finishListing();
      noteContinuation(message);
    } else {
      // A text this reader does not know, e.g. from a newer tool: skipped, runs stay as they are.
      ++unknownLines_;
    }
  }

  void finish(std::size_t lastLine) {
    endListing(lastLine);
    if (unknownLines_ > 0)
      result_.notes.push_back(std::to_string(unknownLines_) +
                              " log line(s) with a text this reader does not know were skipped");
  }

 private:
  enum class Phase { Probes, Selected, Listings };

  void note(std::size_t lineNumber, const std::string& what) {
    result_.notes.push_back("DiagnosticApp.log line " + std::to_string(lineNumber) + ": " + what);
  }

  void noteContinuation(const Message& message) {
    if (!message.continuation.empty())
      note(message.lineNumber + 1, "not in the log's layout (a torn or foreign line)");
  }

  void startRun(const Message& message) {
    result_.runs.emplace_back();
    run_ = &result_.runs.back();
    run_->utcStart = message.line.utcTime;
    run_->localStart = message.line.localTime;
    phase_ = Phase::Probes;
    expected_.clear();
    nextListing_ = 0;
  }

  // The commands run after the listings: their line belongs to the run whose listings came last.
  void readStoppedCommand(const Message& message, std::string_view rest) {
    const auto seam = rest.find(stoppedSeam_);
    const auto seconds =
        seam == std::string_view::npos ? std::nullopt : number(rest.substr(0, seam));
    if (!seconds) {
      note(message.lineNumber, "a stopped command without its time");
      return;
    }
    if (!run_ || phase_ != Phase::Listings) {
      note(message.lineNumber, "a stopped command before its run's listings");
      return;
    }
    run_->stoppedCommands.push_back(
        StoppedCommand{std::string(rest.substr(seam + stoppedSeam_.size())), *seconds});
    noteContinuation(message);
  }

  void readProbeLine(const Message& message, std::string_view step) {
    if (step == kProbeStart) {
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
    for (const auto known : kProbeSteps) {
      if (step == known) {
        noteContinuation(message);
        return;
      }
    }
    if (startsWith(step, kConnected)) {
      const auto port = number(step.substr(kConnected.size()));
      if (port) probe.port = static_cast<int>(*port);
      noteContinuation(message);
      return;
    }
    probe.finished = true;
    probe.detail = std::string(step);
    if (startsWith(step, kServerResp)) {
      const std::string_view reply = step.substr(kServerResp.size());
      probe.detail = std::string(reply);
      if (reply.empty() && message.continuation.empty()) {
        probe.verdict = Verdict::Closed;
      } else if (reply == kReplacement && message.continuation.empty()) {
        probe.verdict = Verdict::Greeting;
      } else {
        probe.verdict = Verdict::Reply;
      }
      return;
    }
    noteContinuation(message);
    if (step == "connect error : 10061" || step == "connect error : 111") {
      probe.verdict = Verdict::Refused;
    } else if (step == "recv failed : 10060" || step == "recv failed : 110") {
      probe.verdict = Verdict::Silent;
    } else {
      probe.verdict = Verdict::Failed;
    }
  }

  // The listing of folder in the current run, or in a new one when the run's order has no
  // place for it. withSize: a size line, which ends the folder's error line's listing.
  Listing& listingOf(const Message& message, std::string_view folderText, bool withSize = false) {
    const std::string folder(folderText);
    const std::string key = sameSeparators(folder);
    const bool continuesError = withSize && run_ && phase_ == Phase::Listings && nextListing_ > 0 &&
                                !run_->listings.empty() && run_->listings.back().error &&
                                !run_->listings.back().size &&
                                sameSeparators(run_->listings.back().folder) == key;
    if (continuesError) return run_->listings.back();
    if (run_ && phase_ == Phase::Listings && !run_->listings.empty() &&
        !run_->listings.back().size) {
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
  bool placeIn(const std::string& key) {
    for (std::size_t i = nextListing_; i < expected_.size(); ++i) {
      if (expected_[i] == key) {
        nextListing_ = i + 1;
        return true;
      }
    }
    return false;
  }

  void readEntry(const std::string& name) {
    Listing& listing = run_->listings.back();
    ++listing.entriesRead;
    if (name != "." && name != "..") listing.entries.push_back(name);
    if (--pendingEntries_ == 0) finishListing();
  }

  void finishListing() {
    bool all = run_->listings.size() == expected_.size();
    for (const auto& listing : run_->listings) all = all && listing.size;
    run_->complete = all && nextListing_ == expected_.size();
  }

  void endListing(std::size_t lineNumber) {
    if (pendingEntries_ == 0) return;
    const Listing& listing = run_->listings.back();
    note(lineNumber, "the listing of " + listing.folder + " ends after " +
                         std::to_string(listing.entriesRead) + " of its " +
                         std::to_string(*listing.size) + " entries");
    pendingEntries_ = 0;
  }

  ReadLog& result_;
  Run* run_ = nullptr;
  Phase phase_ = Phase::Probes;
  std::vector<std::string> expected_;
  std::size_t nextListing_ = 0;
  std::size_t pendingEntries_ = 0;
  std::size_t unknownLines_ = 0;
  // The tool's wide texts (stopped_command_text.h), as they read in the UTF-8 log.
  std::string stopped_;
  std::string stoppedSeam_;
};

}  // namespace

const char* verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Greeting:
      return "greeting";
    case Verdict::Refused:
      return "refused";
    case Verdict::Silent:
      return "silent";
    case Verdict::Closed:
      return "closed";
    case Verdict::Reply:
      return "reply";
    case Verdict::Failed:
      break;
  }
  return "failed";
}

std::string validUtf8(std::string_view text) {
  std::string result;
  while (true) {
    const auto nul = text.find('\0');
    result +=
        TavrinDesk::wideToUtf8(TavrinDesk::utf8ToWide(std::string(text.substr(0, nul)).c_str()));
    if (nul == std::string_view::npos) return result;
    result += kReplacement;
    text.remove_prefix(nul + 1);
  }
}

ReadLog readRuns(std::string_view log) {
  ReadLog result;
  if (startsWith(log, kByteOrderMark)) log.remove_prefix(kByteOrderMark.size());
  result.empty = log.find_first_not_of("\r\n") == std::string_view::npos;
  if (!log.empty() && log.back() != '\n')
    result.notes.emplace_back("DiagnosticApp.log ends inside a line: the file may be cut short");

  std::vector<Message> messages;
  std::size_t foreign = 0;
  std::size_t firstForeign = 0;
  std::size_t lineNumber = 0;
  bool invalidText = false;
  while (!log.empty()) {
    const auto end = log.find('\n');
    std::string_view physical = log.substr(0, end);
    log.remove_prefix(end == std::string_view::npos ? log.size() : end + 1);
    ++lineNumber;
    if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
    std::string line = validUtf8(physical);
    invalidText = invalidText || line != physical;
    if (auto parts = parseLogLine(line)) {
      messages.push_back(Message{lineNumber, std::move(*parts), {}});
    } else if (!messages.empty()) {
      messages.back().continuation.push_back(std::move(line));
    } else if (!line.empty()) {
      if (foreign++ == 0) firstForeign = lineNumber;
    }
  }
  result.logLines = messages.size();
  if (invalidText)
    result.notes.emplace_back("DiagnosticApp.log holds bytes that are not UTF-8, shown as U+FFFD");
  if (foreign > 0)
    result.notes.emplace_back("DiagnosticApp.log: " + std::to_string(foreign) +
                              " line(s) before its first log line are not in the log's layout "
                              "(first: line " +
                              std::to_string(firstForeign) + ")");
  if (!result.empty && messages.empty())
    result.notes.emplace_back(
        "DiagnosticApp.log holds no line in the log's layout: not this tool's log");

  RunReader reader(result);
  for (const auto& message : messages) reader.read(message);
  reader.finish(lineNumber + 1);
  return result;
}

}  // namespace DiagnosticSummary
