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
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

struct FolderUnreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One file found for one of the five in a set's folder.
struct FoundCopy {
  std::string name;                  // as it is called there: "DiagnosticApp (1).log"
  std::optional<std::int64_t> time;  // last written, in seconds since 1970 (UTC), when known
};

// One set of the tool's files, read.
struct ReturnedFolder {
  // Where it was found, as notes say it: "the folder given", "the folder logs inside the folder
  // given", "the zip logs.zip, from its folder logs".
  std::string where;
  // The same as a path from what was given through every archive, unique among the sets:
  // "ticket-48213.tar.gz › article-3/logs.zip › logs".
  std::string path;
  std::vector<std::string> found;  // of the five the tool writes, in their order
  // Each found file's copies in the folder (its exact name, another spelling of it, or a file
  // known by what it holds), the preferred first; mostly just one.
  std::map<std::string, std::vector<FoundCopy>, std::less<>> copies;
  std::optional<std::string> log;  // DiagnosticApp.log's first copy; of a larger one its end
  std::optional<std::string> connections;  // netstat2.log's first copy; of a larger one its start
  std::vector<std::string> notes;
  bool logUnreadable = false;  // DiagnosticApp.log's first copy was found but not read
  // The later copies of the log and of netstat2.log (copies' second on), read as the first is:
  // which one the report is made of depends on what they hold (decide/chosen_copies.h).
  std::vector<std::optional<std::string>> otherLogs;
  std::vector<std::optional<std::string>> otherConnections;
  // In an archive: the latest modification time of the files read (returned_source.h).
  std::optional<std::int64_t> packed;
};

// How much of one file is read at most: of the log its end (the newest runs), from its first
// whole line; of netstat2.log its start. So that the reader's 128 MiB hold, parent and reading
// process together: a file's bytes are held in both a moment, and a log of nothing but probe
// starts makes runs of about five times its size: 16 MiB (some 4,000 runs of a real log).
constexpr std::uintmax_t kFileBound = std::uintmax_t{16} * 1024U * 1024U;

// The walk's bounds over everything given: entries looked at, archives opened, archives inside
// archives (the one given counts), and sets read.
inline constexpr std::size_t kEntryBound = 1'000'000;
inline constexpr std::size_t kArchiveBound = 64;
inline constexpr std::size_t kArchiveLevels = 2;
inline constexpr std::size_t kSetBound = 16;
// Copies of one file in one folder that are looked at, and text files no name fits that are
// read to see what they hold.
inline constexpr std::size_t kCopyBound = 4;
inline constexpr std::size_t kSniffBound = 256;

struct EntryWant;  // returned_source.h

// Told of each entry walked (the entries walked so far, the source it is in as notes name it,
// its path there) and of each set as it is read (with no entry).
using ReadingSeen =
    std::function<void(std::size_t entries, const std::string& reading, const std::string& entry)>;

class ReturnedSets {
 public:
  // entryLimit: the walk stops after so many entries, without looking further (a walk that a
  // bound ended is read again up to where it got).
  explicit ReturnedSets(std::filesystem::path given, std::uintmax_t fileBound = kFileBound,
                        std::size_t entryLimit = SIZE_MAX, ReadingSeen seen = {});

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
  struct Copy {
    std::string name;
    std::optional<std::int64_t> time;
    int by = 0;  // how it was known (tool_files.h), best first
    // Entries by this very name: an archive may hold several, of which the last is read, as
    // extracting it would leave it.
    std::size_t entries = 1;
  };
  struct Set {
    std::vector<std::string> chain;  // the archives it lies in, each a path in the one before
    std::string folder;              // inside the innermost, "" for its top
    std::map<std::size_t, std::vector<Copy>> files;  // per file of the five, its copies
  };
  void catalog(class ReturnedSource& source, const std::vector<std::string>& chain,
               std::size_t levels);
  void noteLookAlikes();
  std::string whereOf(const Set& set) const;
  // The entries of the set's innermost source, each read as wanted (EntryWant::end: the log).
  // packed: the latest time an archive gives its entries.
  std::map<std::string, std::optional<std::string>> readEntries(
      const Set& set, const std::map<std::string, EntryWant>& wanted,
      std::vector<std::string>& notes, std::optional<std::int64_t>& packed) const;
  std::string pathOf(const Set& set) const;

  std::filesystem::path given_;
  std::uintmax_t fileBound_;
  std::size_t entryLimit_;
  ReadingSeen seen_;
  std::vector<Set> sets_;
  std::map<std::vector<std::string>, std::string> sourceNames_;  // per chain, as notes say it
  std::vector<std::string> notes_;
  std::size_t entries_ = 0;
  std::size_t archivesOpened_ = 0;
  std::size_t sniffed_ = 0;
  // While the walk lasts: every folder of each source, for those that look like a set.
  std::map<std::vector<std::string>, std::set<std::string>> folders_;
  std::string givenName_;  // the name of what was given, as paths start
  bool givenIsArchive_ = false;
};

}  // namespace DiagnosticSummary
