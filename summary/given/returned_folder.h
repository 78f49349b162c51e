// Stage one of reading what a customer sent: where the tool's files are (in the folder or archive
// given, at any depth, or in an archive inside it), grouped into sets, one set per folder that
// holds any of the five, and the bytes of the two files the reader reads of each set. A folder
// and an archive are read alike (returned_source.h).
//
// Failures: what was given that cannot be read throws FolderUnreadable; within it, a file that
// cannot be read, is too large or is no regular file, and a bound reached, become notes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace DiagnosticSummary {

struct FolderUnreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One set of the tool's files, read.
struct ReturnedFolder {
  // Where it was found, as notes say it: "the folder given", "the folder logs inside the folder
  // given", "the zip logs.zip, from its folder logs".
  std::string where;
  std::vector<std::string> found;          // of the five the tool writes, in their order
  std::optional<std::string> log;          // DiagnosticApp.log; of a larger one its end
  std::optional<std::string> connections;  // netstat2.log; of a larger one its start
  std::vector<std::string> notes;
  bool logUnreadable = false;  // DiagnosticApp.log was found but not read
  // In an archive: the latest modification time of the files read (returned_source.h).
  std::optional<std::int64_t> packed;
};

// How much of one file is read at most: of the log its end (the newest runs), from its first
// whole line; of netstat2.log its start.
constexpr std::uintmax_t kFileBound = std::uintmax_t{64} * 1024U * 1024U;

// The walk's bounds over everything given: entries looked at, archives opened, archives inside
// archives (the one given counts), and sets read.
inline constexpr std::size_t kEntryBound = 1'000'000;
inline constexpr std::size_t kArchiveBound = 64;
inline constexpr std::size_t kArchiveLevels = 2;
inline constexpr std::size_t kSetBound = 16;

class ReturnedSets {
 public:
  explicit ReturnedSets(std::filesystem::path given, std::uintmax_t fileBound = kFileBound);

  std::size_t size() const { return sets_.size(); }
  // The set's files, read when asked, so that one set's bytes are held at a time.
  ReturnedFolder read(std::size_t index) const;

  // What the walk could not do, about what was given as a whole.
  const std::vector<std::string>& notes() const { return notes_; }
  bool empty() const { return entries_ == 0; }  // no file or folder at all
  // When no set was found: what was given holds, for support ("the zip x.zip holds 3 entries,
  // none of them the tool's files").
  std::string contents() const;

 private:
  struct Set {
    std::vector<std::string> chain;  // the archives it lies in, each a path in the one before
    std::string folder;              // inside the innermost, "" for its top
    std::set<std::string, std::less<>> names;
  };
  void catalog(class ReturnedSource& source, const std::vector<std::string>& chain,
               std::size_t levels);
  std::string whereOf(const Set& set) const;

  std::filesystem::path given_;
  std::uintmax_t fileBound_;
  std::vector<Set> sets_;
  std::map<std::vector<std::string>, std::string> sourceNames_;  // per chain, as notes say it
  std::vector<std::string> notes_;
  std::size_t entries_ = 0;
  std::size_t archivesOpened_ = 0;
  bool givenIsArchive_ = false;
};

}  // namespace DiagnosticSummary
