// An archive read with libarchive, from its file or from memory, as a ReturnedSource.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "given/returned_file.h"
#include "given/returned_folder.h"
#include "given/returned_source.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

// Bytes one entry may inflate to, in multiples of what is kept of it: enough for a log a few
// times the bound, far too few for a bomb to cost time.
constexpr std::uintmax_t kInflateFactor = 8;
// Bytes a compressed stream (a .tar.gz) may inflate to while its entries are walked or skipped.
constexpr std::uintmax_t kStreamBound = std::uintmax_t{512} * 1024U * 1024U;
constexpr std::size_t kChunk = std::size_t{64} * 1024U;
constexpr std::size_t kFirstChunk = 4096;

// The archive's bytes, wherever they are.
class ArchiveBytes {
 public:
  virtual ~ArchiveBytes() = default;
  virtual std::uintmax_t size() const = 0;
  virtual std::string read(std::uintmax_t offset, std::size_t length) const = 0;
};

class FileBytes final : public ArchiveBytes {
 public:
  explicit FileBytes(std::unique_ptr<ReturnedFile> file) : file_(std::move(file)) {}
  std::uintmax_t size() const override { return file_->size(); }
  std::string read(std::uintmax_t offset, std::size_t length) const override {
    return file_->read(offset, length);
  }

 private:
  std::unique_ptr<ReturnedFile> file_;
};

class MemoryBytes final : public ArchiveBytes {
 public:
  explicit MemoryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uintmax_t size() const override { return bytes_.size(); }
  std::string read(std::uintmax_t offset, std::size_t length) const override {
    if (offset >= bytes_.size()) return {};
    return bytes_.substr(static_cast<std::size_t>(offset), length);
  }

 private:
  std::string bytes_;
};

// libarchive reads through these; the stream bound is checked each time it asks for more.
struct Feed {
  const ArchiveBytes* bytes = nullptr;
  std::uintmax_t at = 0;
  // A zip is read by seeking to each entry's header: a small read after a seek, growing while
  // the reading goes on in order, so that many small entries do not each cost a large read.
  std::size_t chunk = kFirstChunk;
  std::string buffer;
  bool overBound = false;
};

la_ssize_t readFeed(archive* handle, void* data, const void** buffer) {
  auto& feed = *static_cast<Feed*>(data);
  // Only a compressed stream around the archive can inflate without bound while entries are
  // skipped; the archive's own entries are bounded where they are read.
  if (archive_filter_count(handle) > 1 &&
      static_cast<std::uintmax_t>(archive_filter_bytes(handle, 0)) > kStreamBound) {
    feed.overBound = true;
    archive_set_error(handle, EFBIG, "it inflates to more than %llu bytes",
                      static_cast<unsigned long long>(kStreamBound));
    return ARCHIVE_FATAL;
  }
  feed.buffer = feed.bytes->read(feed.at, feed.chunk);
  feed.chunk = std::min(feed.chunk * 2, kChunk * 16);
  feed.at += feed.buffer.size();
  *buffer = feed.buffer.data();
  return static_cast<la_ssize_t>(feed.buffer.size());
}

la_int64_t seekFeed(archive* /*handle*/, void* data, la_int64_t offset, int whence) {
  auto& feed = *static_cast<Feed*>(data);
  const auto size = static_cast<la_int64_t>(feed.bytes->size());
  la_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<la_int64_t>(feed.at);
  if (whence == SEEK_END) base = size;
  const la_int64_t to = base + offset;
  if (to < 0 || to > size) return ARCHIVE_FATAL;
  feed.at = static_cast<std::uintmax_t>(to);
  feed.chunk = kFirstChunk;
  return to;
}

la_int64_t skipFeed(archive* /*handle*/, void* data, la_int64_t request) {
  auto& feed = *static_cast<Feed*>(data);
  const auto left = feed.bytes->size() - std::min(feed.at, feed.bytes->size());
  const auto skipped =
      std::min(static_cast<std::uintmax_t>(std::max<la_int64_t>(request, 0)), left);
  feed.at += skipped;
  return static_cast<la_int64_t>(skipped);
}

struct ArchiveFree {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveFree>;

// An open reader over the bytes, with the formats and filters it reads built in: never an
// outside program (libarchive starts one for a filter it lacks).
class OpenArchive {
 public:
  explicit OpenArchive(const ArchiveBytes& bytes) : handle_(archive_read_new()) {
    feed_.bytes = &bytes;
    archive* a = handle_.get();
    if (!a) throw std::bad_alloc();
    for (const auto support : {archive_read_support_format_zip, archive_read_support_format_7zip,
                               archive_read_support_format_tar, archive_read_support_format_gnutar,
                               archive_read_support_format_rar, archive_read_support_format_rar5}) {
      if (support(a) != ARCHIVE_OK) problem_ = "this reader lacks an archive format";
    }
    for (const auto support : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                               archive_read_support_filter_xz}) {
      if (support(a) != ARCHIVE_OK) problem_ = "this reader lacks a decompressor";
    }
    if (!problem_.empty()) return;
    archive_read_set_read_callback(a, readFeed);
    archive_read_set_seek_callback(a, seekFeed);
    archive_read_set_skip_callback(a, skipFeed);
    archive_read_set_callback_data(a, &feed_);
    if (archive_read_open1(a) != ARCHIVE_OK) problem_ = errorOf();
  }

  archive* get() const { return handle_.get(); }
  const std::string& problem() const { return problem_; }
  bool overBound() const { return feed_.overBound; }
  std::string errorOf() const {
    const char* text = archive_error_string(handle_.get());
    return text ? TavrinDesk::validUtf8(text) : std::string("an unknown error");
  }

 private:
  ArchiveHandle handle_;
  Feed feed_;
  std::string problem_;
};

// The entry's path split into its parts; nothing when it leads out of the archive (`..`, a
// drive, a leading slash) or holds nothing.
std::optional<std::string> placeOf(std::string_view name, bool& escapes) {
  escapes = false;
  std::string path;
  std::size_t parts = 0;
  for (std::size_t from = 0; from <= name.size();) {
    auto end = name.find_first_of("/\\", from);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(from, end - from);
    if ((part.empty() && from == 0 && end < name.size()) || part == ".." ||
        part.find(':') != std::string_view::npos) {
      escapes = true;
      return std::nullopt;
    }
    if (!part.empty() && part != ".") {
      path += (parts++ == 0 ? "" : "/") + std::string(part);
    }
    from = end + 1;
  }
  if (parts == 0) return std::nullopt;
  return path;
}

// The name as stored; converted to UTF-8 only when it holds more than ASCII, as each conversion
// costs libarchive a character set look-up (100,000 entries took seconds).
std::string entryName(archive_entry* entry) {
  const char* raw = archive_entry_pathname(entry);
  const std::string_view stored = raw ? raw : "";
  if (std::all_of(stored.begin(), stored.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80U; }) &&
      raw)
    return std::string(stored);
  const char* utf8 = archive_entry_pathname_utf8(entry);
  return utf8 ? utf8 : std::string(stored);
}

// Why an entry's bytes could not be read, from libarchive's words.
std::string problemOf(const OpenArchive& open) {
  const std::string text = open.errorOf();
  if (text.find("Truncated") != std::string::npos || text.find("truncated") != std::string::npos)
    return "the archive is cut short within it (" + text + ")";
  if (text.find("CRC") != std::string::npos || text.find("checksum") != std::string::npos)
    return "its checksum does not match: the archive is damaged (" + text + ")";
  if (text.find("Unsupported") != std::string::npos ||
      text.find("unsupported") != std::string::npos)
    return "its method cannot be read here (" + text +
           "); extract the archive with the program that made it and give the reader the folder";
  return "the archive is damaged (" + text + ")";
}

// Reads the current entry: its first keep bytes, or its last keep bytes as a ring.
// declared: the size the entry says it has, when it says one.
EntryRead readEntry(const OpenArchive& open, const EntryWant& want,
                    std::optional<std::uintmax_t> declared) {
  EntryRead result;
  const std::uintmax_t limit = kInflateFactor * want.keep;
  const auto capacity = static_cast<std::size_t>(want.keep);
  std::array<char, kChunk> chunk{};
  for (;;) {
    const la_ssize_t got = archive_read_data(open.get(), chunk.data(), chunk.size());
    if (got < 0) {
      result.problem = problemOf(open);
      return result;
    }
    if (got == 0) break;
    const std::string_view bytes(chunk.data(), static_cast<std::size_t>(got));
    if (result.mark.size() < 2) result.mark += bytes.substr(0, 2 - result.mark.size());
    if (!want.end && result.total + bytes.size() > want.keep) {
      result.bytes += bytes.substr(0, capacity - result.bytes.size());
      result.total = std::max(declared.value_or(0), want.keep + 1);
      result.more = true;
      return result;  // the rest is not wanted; its checksum goes unchecked
    }
    std::string_view rest = bytes;
    if (result.bytes.size() < capacity) {
      const auto fits = std::min(rest.size(), capacity - result.bytes.size());
      result.bytes += rest.substr(0, fits);
      rest.remove_prefix(fits);
    }
    for (auto at = static_cast<std::size_t>((result.total + bytes.size() - rest.size()) %
                                            std::max<std::size_t>(capacity, 1));
         !rest.empty(); at = 0) {
      const auto fits = std::min(rest.size(), capacity - at);
      result.bytes.replace(at, fits, rest.substr(0, fits));
      rest.remove_prefix(fits);
    }
    result.total += bytes.size();
    if (result.total > limit) {
      result.problem = "it inflates to more than " + std::to_string(limit) + " bytes";
      return result;
    }
  }
  if (result.total > capacity)  // the ring's oldest byte is at total % capacity
    std::rotate(result.bytes.begin(),
                result.bytes.begin() + static_cast<std::ptrdiff_t>(result.total % capacity),
                result.bytes.end());
  return result;
}

bool endsWith(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = text[text.size() - end.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != end[i]) return false;
  }
  return true;
}

class ArchiveSource final : public ReturnedSource {
 public:
  ArchiveSource(std::string name, std::unique_ptr<ArchiveBytes> bytes)
      : name_(std::move(name)), bytes_(std::move(bytes)) {}

  // Opens it once, so that an archive that is none fails here.
  std::string check() const {
    const OpenArchive open(*bytes_);
    if (!open.problem().empty()) return open.problem();
    archive_entry* entry = nullptr;
    const int first = archive_read_next_header(open.get(), &entry);
    if (first == ARCHIVE_FATAL) return open.errorOf();
    return {};
  }

  std::string name() const override { return "the " + kind() + " " + name_; }
  std::string kind() const override { return endsWith(name_, ".zip") ? "zip" : "archive"; }

  void walk(const std::function<bool(const SourceEntry&)>& seen,
            std::vector<std::string>& notes) override {
    const OpenArchive open(*bytes_);
    if (!open.problem().empty()) {
      notes.push_back(name() + " cannot be read: " + open.problem());
      return;
    }
    std::size_t escaping = 0;
    std::string firstEscaping;
    std::size_t entries = 0;
    std::string last;
    archive_entry* entry = nullptr;
    for (;;) {
      const int result = archive_read_next_header(open.get(), &entry);
      if (result == ARCHIVE_EOF) break;
      if (result == ARCHIVE_FATAL) {
        notes.push_back(endNote(open, entries, last));
        break;
      }
      ++entries;
      const std::string named = entryName(entry);
      last = TavrinDesk::validUtf8(named);
      if (result == ARCHIVE_FAILED) continue;
      bool escapes = false;
      const auto place = placeOf(named, escapes);
      if (escapes && escaping++ == 0) firstEscaping = TavrinDesk::validUtf8(named);
      if (!place || depthOf(*place) > kFolderDepthBound) continue;
      if (!seen({*place, archive_entry_filetype(entry) == AE_IFDIR})) break;
    }
    if (escaping > 0)
      notes.push_back("entries of " + name() + " that name a place outside it, not read: " +
                      std::to_string(escaping) + " (the first: " + firstEscaping + ")");
  }

  std::map<std::string, EntryRead> read(const std::map<std::string, EntryWant>& wanted) override {
    std::map<std::string, EntryRead> result;
    const OpenArchive open(*bytes_);
    std::string missing = open.problem();
    archive_entry* entry = nullptr;
    while (missing.empty() && result.size() < wanted.size()) {
      const int got = archive_read_next_header(open.get(), &entry);
      if (got == ARCHIVE_EOF) break;
      if (got == ARCHIVE_FATAL) {
        missing = open.overBound()
                      ? open.errorOf()
                      : "the archive is damaged or cut short before it (" + open.errorOf() + ")";
        break;
      }
      bool escapes = false;
      const auto place = placeOf(entryName(entry), escapes);
      if (!place) continue;
      const auto want = wanted.find(*place);
      if (want == wanted.end() || result.count(*place) != 0) continue;
      if (got == ARCHIVE_FAILED) {
        result[*place].problem = problemOf(open);
      } else if (archive_entry_is_data_encrypted(entry) != 0) {
        result[*place].problem = "it is encrypted";
      } else {
        std::optional<std::uintmax_t> declared;
        if (archive_entry_size_is_set(entry) != 0 && archive_entry_size(entry) >= 0)
          declared = static_cast<std::uintmax_t>(archive_entry_size(entry));
        result[*place] = readEntry(open, want->second, declared);
        if (archive_entry_mtime_is_set(entry) != 0)
          result[*place].modified = static_cast<std::int64_t>(archive_entry_mtime(entry));
      }
    }
    for (const auto& [path, want] : wanted) {
      if (result.count(path) == 0)
        result[path].problem = missing.empty() ? "not in the archive" : missing;
    }
    return result;
  }

  std::unique_ptr<ReturnedSource> open(const std::string& path, std::string& problem) override {
    // An archive inside is held in memory while it is read, within the bound of one file.
    auto read = this->read({{path, {kFileBound, false}}});
    EntryRead& inner = read[path];
    if (inner.problem.empty() && inner.more)
      inner.problem = "it is larger than " + std::to_string(kFileBound) + " bytes";
    if (!inner.problem.empty()) {
      problem = inner.problem;
      return nullptr;
    }
    return openArchiveBytes(path, std::move(inner.bytes), problem);
  }

 private:
  static std::size_t depthOf(const std::string& path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
  }

  std::string endNote(const OpenArchive& open, std::size_t entries, const std::string& last) const {
    const std::string text = open.errorOf();
    if (open.overBound())
      return name() + " was read only in part: " + text + "; entries after " +
             std::to_string(entries) + " were not looked at";
    const bool cut = text.find("runcated") != std::string::npos;
    std::string note = name() + (cut ? " is cut short (an interrupted download?)" : " is damaged") +
                       ": the " + std::to_string(entries) +
                       (cut ? " entries before the cut" : " entries before the damage") +
                       " were read, none after it";
    if (!last.empty()) note += "; the entry it ends in: " + last;
    return note + " (" + text + ")";
  }

  std::string name_;
  std::unique_ptr<ArchiveBytes> bytes_;
};

}  // namespace

bool isArchiveName(std::string_view name) {
  for (const std::string_view end :
       {".zip", ".7z", ".rar", ".tar", ".tar.gz", ".tgz", ".tar.bz2", ".tbz2", ".tar.xz", ".txz"}) {
    if (endsWith(name, end)) return true;
  }
  return false;
}

std::unique_ptr<ReturnedSource> openArchiveBytes(const std::string& name, std::string bytes,
                                                 std::string& problem) {
  const auto slash = name.find_last_of('/');
  auto source =
      std::make_unique<ArchiveSource>(slash == std::string::npos ? name : name.substr(slash + 1),
                                      std::make_unique<MemoryBytes>(std::move(bytes)));
  problem = source->check();
  if (!problem.empty()) return nullptr;
  return source;
}

std::unique_ptr<ReturnedSource> openArchiveFile(const std::filesystem::path& file,
                                                std::string& problem) {
  auto opened = std::make_unique<ReturnedFile>(file);
  if (!opened->problem().empty()) {
    problem = opened->problem();
    return nullptr;
  }
  auto source = std::make_unique<ArchiveSource>(utf8Name(file.filename()),
                                                std::make_unique<FileBytes>(std::move(opened)));
  problem = source->check();
  if (!problem.empty()) return nullptr;
  return source;
}

}  // namespace DiagnosticSummary
