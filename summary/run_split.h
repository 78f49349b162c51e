// Stage three of reading a returned log: its messages split into runs, by the fixed order of
// what a run writes (its probe blocks, then at most one "path selected" line, then the listings
// in the order of their folders, then the lines of the network commands it stopped) and by a
// change of thread id inside a probe block or listing. Equal thread ids and times prove nothing.
//
// Failures: none but memory's; a message out of that order becomes a note.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "log_messages.h"
#include "log_notes.h"
#include "returned_log.h"

namespace DiagnosticSummary {

class RunSplitter {
 public:
  RunSplitter(std::vector<Run>& runs, LogNotes& notes);

  void read(const Message& message);
  // After the last message; lastLine: the line after the log's last.
  void finish(std::size_t lastLine);

 private:
  enum class Phase { Probes, Selected, Listings };

  void note(std::size_t lineNumber, const std::string& what);
  void noteContinuation(const Message& message);
  void startRun(const Message& message);
  void readProbeLine(const Message& message, std::string_view step);
  void readPathSelected(const Message& message);
  void readFolderError(const Message& message, std::string_view rest);
  void readSizeLine(const Message& message, std::string_view folder, long count);
  void readStoppedCommand(const Message& message, std::string_view rest, bool forOutput);
  void readCommandFailure(const Message& message, std::string_view rest);
  Listing& listingOf(const Message& message, std::string_view folderText, bool withSize = false);
  bool placeIn(const std::string& key);
  void readEntry(const std::string& name);
  void finishListing();
  void endListing(std::size_t lineNumber);

  std::vector<Run>& runs_;
  LogNotes& notes_;
  Run* run_ = nullptr;
  Phase phase_ = Phase::Probes;
  std::string thread_;  // of the run's last message
  std::vector<std::string> expected_;
  std::size_t nextListing_ = 0;
  std::size_t pendingEntries_ = 0;
  std::size_t unknownLines_ = 0;
};

}  // namespace DiagnosticSummary
