// What a customer sent, read behind one interface whether it is a folder or an archive (or an
// archive inside either): its entries walked in a fixed order, named files read, an archive
// among its entries opened in turn. Nothing is ever extracted or written: archives are read from
// their file, or from memory when they lie inside another.
//
// Failures: opening what was given throws FolderUnreadable (returned_folder.h); within it, an
// entry that cannot be read is an EntryRead with a problem, and what a walk could not reach is a
// note. Nothing else is thrown but memory's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

// How notes name a folder given, and a set at its top.
inline constexpr std::string_view kGivenFolder = "the folder given";

// An entry's place inside its source: its parts joined by '/', never empty, never "." or "..".
struct SourceEntry {
  std::string path;
  bool folder = false;
  std::optional<std::int64_t> time;  // last written, in seconds since 1970 (UTC), when known
};

// One file's bytes as read: its start, or its end (a ring over the whole entry).
struct EntryRead {
  std::string bytes;
  std::uintmax_t total = 0;  // the bytes the entry held, as far as it was read
  std::string mark;          // its first two bytes
  bool more = false;         // of a start read: the entry holds more than was kept
  std::string problem;       // why it could not be read; empty when it was
  // An archive entry's modification time, in seconds since 1970 UTC as the archive library gives
  // it (a zip entry without its UTC field: the packer's wall clock read in this machine's zone).
  std::optional<std::int64_t> modified;
};

struct EntryWant {
  std::uintmax_t keep = 0;  // bytes kept at most
  bool end = false;         // keep its last bytes rather than its first
  // Of several entries by that path in an archive, which one (0 the first): the last, as
  // extracting the archive would leave it.
  std::size_t copy = 0;
};

// How far a walk goes inside one source, and into folders.
inline constexpr std::size_t kFolderDepthBound = 16;

class ReturnedSource {
 public:
  virtual ~ReturnedSource() = default;

  // How notes and headings name it: "the folder given", "the zip logs.zip".
  virtual std::string name() const = 0;
  // "folder", "zip" or "archive".
  virtual std::string kind() const = 0;

  // Every entry once, in a fixed order, until seen returns false; what could not be walked is
  // added to notes.
  virtual void walk(const std::function<bool(const SourceEntry&)>& seen,
                    std::vector<std::string>& notes) = 0;

  // The files at these paths, read as wanted; a file not there, and an entry that is no file (a
  // link, a folder, a device), has a problem.
  virtual std::map<std::string, EntryRead> read(const std::map<std::string, EntryWant>& wanted) = 0;

  // The archive at path, as a source of its own; nullptr with a problem when it cannot be opened.
  virtual std::unique_ptr<ReturnedSource> open(const std::string& path, std::string& problem) = 0;

  // The archives at these paths, each opened as by open() and handed to opened in turn; one at a
  // time is held. An archive overrides it to open them all in one pass: inside a solid 7z block
  // each is then reached once, not from the block's start.
  using Opened = std::function<void(const std::string& path, std::unique_ptr<ReturnedSource>,
                                    const std::string& problem)>;
  virtual void openEach(const std::vector<std::string>& paths, const Opened& opened) {
    for (const auto& path : paths) {
      std::string problem;
      auto source = open(path, problem);
      opened(path, std::move(source), problem);
    }
  }
};

// Whether a file name (any case) is one of the kinds the reader opens: the archives .zip, .7z,
// .rar, .tar, and .tar with gzip, bzip2 or xz; and a mail, .eml (mail_source.cpp).
bool isArchiveName(std::string_view name);
bool isMailName(std::string_view name);

// What was given: a folder, or a file that is an archive. Throws FolderUnreadable.
std::unique_ptr<ReturnedSource> openGiven(const std::filesystem::path& given);

// The archive (or mail) in a file; nullptr with a problem when it cannot be opened.
std::unique_ptr<ReturnedSource> openArchiveFile(const std::filesystem::path& file,
                                                std::string& problem);

// The archive (or mail, by its name) of the bytes; nullptr with a problem when it cannot be
// opened.
std::unique_ptr<ReturnedSource> openArchiveBytes(const std::string& name, std::string bytes,
                                                 std::string& problem);

// A mail's attachments as a source, from its file or its bytes; nullptr with a problem when it is
// too large or holds no mail.
std::unique_ptr<ReturnedSource> openMailFile(const std::filesystem::path& file,
                                             std::string& problem);
std::unique_ptr<ReturnedSource> openMailBytes(const std::string& name, const std::string& bytes,
                                              std::string& problem);

}  // namespace DiagnosticSummary
