// Stage three of reading a returned log: its messages split into runs, by the fixed order of
// what a run writes (its probe blocks, then at most one "path selected" line, then the listings
// in the order of their folders, then the lines of the network commands it stopped) and by
// thread id. Equal thread ids and times prove nothing.
//
// Two copies of the tool started at once append to the log together, each on its own thread id:
// a message goes on with the newest run of its thread id when that run's order has a place for
// it, also when another run's lines came between (the runs overlapped, and a note says so). A
// thread id that comes back with a line that has no place in its run is a later run that got the
// same id; a run interrupted inside a probe block or listing and not continued there was cut. A
// message that no run of its thread id takes ends the run before it, as a changed thread id did.
//
// Failures: none but memory's; a message out of that order becomes a note.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read/log_messages.h"
#include "read/log_notes.h"
#include "read/returned_log.h"

namespace DiagnosticSummary {

// Bytes of an entry's name kept, at most: far beyond a real file name's.
inline constexpr std::size_t kEntryNameBound = 1024;

class RunSplitter {
 public:
  RunSplitter(std::vector<Run>& runs, LogNotes& notes);

  void read(const Message& message);
  // After the last message; lastLine: the line after the log's last.
  void finish(std::size_t lastLine);

 private:
  enum class Phase { Probes, Selected, Listings };
  // What a message is by its text alone; a listing's entry may read as any of the listing's kinds.
  enum class Kind {
    ProbeStart,
    ProbeStep,
    PathSelected,
    FolderError,
    CommandStopped,
    OutputCapped,
    CommandFailure,
    Size,
    Entry
  };

  // The newest run of one thread id, which that thread's next message may go on with.
  struct Open {
    std::size_t index = 0;  // in runs_
    Phase phase = Phase::Probes;
    std::vector<std::string> expected;  // the folders it lists, in its order
    std::size_t nextListing = 0;
    std::size_t pendingEntries = 0;
    bool errorAfterEntries = false;  // its last line: a listing's error line after its entries
    // The line of the first message of another run after its last one.
    std::optional<std::size_t> interruptedAt;
  };

  void note(std::size_t lineNumber, const std::string& what);
  void noteContinuation(const Message& message);
  static std::optional<Kind> kindOf(std::string_view text);
  std::optional<std::string> misfit(const Message& message, Kind kind, const Open* own) const;
  bool inProbeBlock(const Open& open) const;
  void place(const Message& message, Kind kind);
  void placed(const Message& message, bool resumed);
  Open* lastOpen();
  void closeLast(std::size_t lineNumber);
  void overlapped(std::size_t earlier, std::size_t later);
  std::size_t groupOf(std::size_t index);
  void noteOverlaps();
  Run& current();
  void startRun(const Message& message);
  void readProbeLine(const Message& message, std::string_view step);
  void readPathSelected(const Message& message);
  void readFolderError(const Message& message, std::string_view rest);
  void readSizeLine(const Message& message, std::string_view folder, long count);
  void readStoppedCommand(const Message& message, std::string_view rest, bool forOutput);
  void readCommandFailure(const Message& message, std::string_view rest);
  Listing& listingOf(const Message& message, std::string_view folderText, bool withSize = false);
  bool placeIn(const std::string& key);
  void readEntry(std::string_view name, std::size_t lineNumber);
  void finishListing();
  void endListing(Open& open, std::size_t lineNumber);

  std::vector<Run>& runs_;
  LogNotes& notes_;
  std::map<std::string, Open> open_;  // by thread id
  Open* run_ = nullptr;               // the one the message in hand goes to
  // The run of the last message placed, and its thread id.
  std::optional<std::size_t> lastRun_;
  std::string lastThread_;
  // Per run: an earlier run of its group of overlapping runs, itself for the group's first.
  std::vector<std::size_t> overlapGroup_;
  std::size_t unknownLines_ = 0;
  // The line before of the current line's thread was a listing's error line after its entries.
  bool errorAfterEntriesBefore_ = false;
};

}  // namespace DiagnosticSummary
