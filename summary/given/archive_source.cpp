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

#include "given/entry_name.h"
#include "given/names_locale.h"
#include "given/returned_file.h"
#include "given/returned_folder.h"
#include "given/returned_source.h"
#include "tavrin/text_conversion.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

// Bytes one entry may inflate to, in multiples of what is kept of it (512 MiB): enough for a log
// many times the bound, far too few for a bomb to cost time.
constexpr std::uintmax_t kInflateFactor = 32;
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

// How a reader gives entry names: each converted from what the archive declares, and a zip or tar
// name declared as nothing (an OEM code page's bytes) not converted, so that it fails to be read
// as UTF-8 rather than being read in the code page of the machine that reads it; or every name as
// the bytes stored, for those that failed.
enum class Names { declared, stored };

// libarchive reads the archive's own bytes through these.
struct Feed {
  const ArchiveBytes* bytes = nullptr;
  std::uintmax_t at = 0;
  // A zip is read by seeking to each entry's header: a small read after a seek, growing while
  // the reading goes on in order, so that many small entries do not each cost a large read.
  std::size_t chunk = kFirstChunk;
  std::string buffer;
};

la_ssize_t readFeed(archive* /*handle*/, void* data, const void** buffer) {
  auto& feed = *static_cast<Feed*>(data);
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
  explicit OpenArchive(const ArchiveBytes& bytes, Names names = Names::declared)
      : handle_(archive_read_new()) {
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
    if (names == Names::declared &&
        archive_read_set_options(
            a, "zip:hdrcharset=UTF-8,tar:hdrcharset=UTF-8,rar:hdrcharset=UTF-8") != ARCHIVE_OK)
      problem_ = "this reader cannot read entry names as UTF-8";
    archive_read_set_read_callback(a, readFeed);
    archive_read_set_seek_callback(a, seekFeed);
    archive_read_set_skip_callback(a, skipFeed);
    archive_read_set_callback_data(a, &feed_);
    if (archive_read_open1(a) != ARCHIVE_OK) problem_ = errorOf();
  }

  archive* get() const { return handle_.get(); }
  const std::string& problem() const { return problem_; }
  bool overBound() const { return !overBound_.empty(); }
  // libarchive's words, or the bound's when it stopped the reading.
  std::string errorOf() const {
    if (overBound()) return overBound_;
    const char* text = archive_error_string(handle_.get());
    return text ? TavrinDesk::validUtf8(text) : std::string("an unknown error");
  }

  // False once a compressed stream around the archive (a .tar.gz) inflated past its bound.
  bool withinStream() {
    if (archive_filter_count(handle_.get()) > 1 &&
        static_cast<std::uintmax_t>(archive_filter_bytes(handle_.get(), 0)) > kStreamBound)
      overBound_ =
          "its compressed stream inflates to more than " + std::to_string(kStreamBound) + " bytes";
    return !overBound();
  }

  // Passes the current entry's bytes. Inside a compressed stream they are read block by block,
  // as they inflate, so that the bound holds: libarchive's own skipping inflates them all the
  // same, and one read of compressed input can inflate to gigabytes (bzip2, xz). False when the
  // bound was reached (or the bytes are damaged: the next header says so).
  bool pass() {
    if (archive_filter_count(handle_.get()) <= 1) return true;
    for (;;) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      if (!withinStream()) return false;
      if (archive_read_data_block(handle_.get(), &block, &size, &offset) != ARCHIVE_OK) return true;
    }
  }

 private:
  NamesLocale locale_;  // before the handle, which converts names while it lives
  ArchiveHandle handle_;
  Feed feed_;
  std::string problem_;
  std::string overBound_;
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

// The names of the entries as stored, for those whose names the archive does not declare: read
// by a second reader, only when one is wanted, and moved on with the first.
class StoredNames {
 public:
  explicit StoredNames(const ArchiveBytes& bytes) : bytes_(bytes) {}

  // The index'th entry's name, decoded by its bytes (entry_name.h); indexes asked for grow.
  std::string decoded(std::size_t index) {
    const std::string raw = at(index);
    const unsigned page = nameCodePage(raw);
    std::string text = entryNameText(raw);
    if (page != kUtf8Page && pages_.insert(page).second && first_.empty()) {
      first_ = text;  // with the separators a name's place is shown with
      std::replace(first_.begin(), first_.end(), '\\', '/');
    }
    if (page != kUtf8Page) ++guessed_;
    return text;
  }

  // For support: names read in a code page the archive did not declare.
  std::string note(const std::string& source) const {
    if (guessed_ == 0) return {};
    std::string pages;
    for (const unsigned page : pages_)
      pages += (pages.empty() ? "cp" : ", cp") + std::to_string(page);
    return "entry names in " + source + " declare no character set; read as " + pages + ": " +
           std::to_string(guessed_) + " (the first: " + first_ + ")";
  }

 private:
  static constexpr unsigned kUtf8Page = 65001;

  // The stored bytes of the index'th entry's name.
  std::string at(std::size_t index) {
    if (!open_) open_ = std::make_unique<OpenArchive>(bytes_, Names::stored);
    archive_entry* entry = nullptr;
    while (next_ <= index && open_->problem().empty()) {
      if (archive_read_next_header(open_->get(), &entry) < ARCHIVE_WARN) return {};
      if (next_++ == index) {
        const char* raw = archive_entry_pathname(entry);
        std::string name = raw ? raw : "";
        // On Windows libarchive turns a zip name's backslashes into slashes when it holds no
        // slash, which would split a cp932 character whose second byte is 0x5C. Turned back,
        // every separator is a backslash, which splits the name alike.
        if (name.find('\\') == std::string::npos) std::replace(name.begin(), name.end(), '/', '\\');
        return name;
      }
    }
    return {};
  }

  const ArchiveBytes& bytes_;
  std::unique_ptr<OpenArchive> open_;
  std::size_t next_ = 0;
  std::set<unsigned> pages_;
  std::size_t guessed_ = 0;
  std::string first_;
};

// The name as UTF-8, or empty. An ASCII name is taken as it is, as each conversion costs
// libarchive a character set look-up (100,000 entries took seconds).
std::string entryName(archive_entry* entry, StoredNames& stored, std::size_t index) {
  const char* raw = archive_entry_pathname(entry);
  const std::string_view given = raw ? raw : "";
  if (raw && std::all_of(given.begin(), given.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80U; }))
    return std::string(given);
  // As wide text, which on Windows is how libarchive holds a converted name (its UTF-8 form
  // would be made through the C locale there, and fail).
  if (const wchar_t* wide = archive_entry_pathname_w(entry)) return TavrinDesk::wideToUtf8(wide);
  return stored.decoded(index);
}

// Why an entry's bytes could not be read, from libarchive's words.
std::string problemOf(const OpenArchive& open) {
  if (open.overBound()) return open.errorOf();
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

// The bytes of an entry as they come, kept as wanted: its first keep bytes, or its last keep
// bytes as a ring.
class EntryKeeper {
 public:
  // declared: the size the entry says it has; what is kept is reserved once, as growing it by
  // doubling would take twice the bound.
  EntryKeeper(const EntryWant& want, std::optional<std::uintmax_t> declared)
      : want_(want), capacity_(static_cast<std::size_t>(want.keep)) {
    result_.bytes.reserve(static_cast<std::size_t>(std::min(declared.value_or(0), want.keep)));
  }

  // False once the rest is not wanted.
  bool take(std::string_view bytes) {
    if (result_.mark.size() < 2) result_.mark += bytes.substr(0, 2 - result_.mark.size());
    if (!want_.end && result_.total + bytes.size() > want_.keep) {
      result_.bytes += bytes.substr(0, capacity_ - result_.bytes.size());
      result_.total = want_.keep + 1;
      result_.more = true;
      return false;
    }
    std::string_view rest = bytes;
    if (result_.bytes.size() < capacity_) {
      const auto fits = std::min(rest.size(), capacity_ - result_.bytes.size());
      result_.bytes += rest.substr(0, fits);
      rest.remove_prefix(fits);
    }
    for (auto at = static_cast<std::size_t>((result_.total + bytes.size() - rest.size()) %
                                            std::max<std::size_t>(capacity_, 1));
         !rest.empty(); at = 0) {
      const auto fits = std::min(rest.size(), capacity_ - at);
      result_.bytes.replace(at, fits, rest.substr(0, fits));
      rest.remove_prefix(fits);
    }
    result_.total += bytes.size();
    return true;
  }

  // A hole of a sparse entry: zeros that are not stored, and cost nothing to skip.
  bool hole(std::uintmax_t size) {
    static constexpr std::array<char, kChunk> kZeros{};
    if (result_.mark.size() < 2) {
      const auto first = static_cast<std::size_t>(std::min<std::uintmax_t>(size, 2));
      if (!take(std::string_view(kZeros.data(), first))) return false;
      size -= first;
    }
    if (want_.end && size >= capacity_) {
      result_.bytes.assign(capacity_, '\0');  // the ring holds zeros only, wherever it starts
      result_.total += size;
      return true;
    }
    while (size > 0) {
      const auto piece = static_cast<std::size_t>(std::min<std::uintmax_t>(size, kZeros.size()));
      if (!take(std::string_view(kZeros.data(), piece))) return false;
      size -= piece;
    }
    return true;
  }

  std::uintmax_t total() const { return result_.total; }

  EntryRead done(std::optional<std::uintmax_t> declared) {
    if (result_.more) {
      result_.total = std::max(declared.value_or(0), result_.total);
    } else if (result_.total > capacity_) {  // the ring's oldest byte is at total % capacity
      std::rotate(result_.bytes.begin(),
                  result_.bytes.begin() + static_cast<std::ptrdiff_t>(result_.total % capacity_),
                  result_.bytes.end());
    }
    return std::move(result_);
  }

 private:
  EntryWant want_;
  std::size_t capacity_;
  EntryRead result_;
};

// Reads the current entry as wanted; its stored bytes may inflate to kInflateFactor times what
// is kept, its holes (of a sparse entry) are not counted. declared: the size the entry says it
// has, when it says one.
EntryRead readEntry(OpenArchive& open, const EntryWant& want,
                    std::optional<std::uintmax_t> declared) {
  EntryKeeper keeper(want, declared);
  const std::uintmax_t limit = kInflateFactor * want.keep;
  std::uintmax_t inflated = 0;
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int got = archive_read_data_block(open.get(), &block, &size, &offset);
    if (got == ARCHIVE_EOF) break;
    if (got != ARCHIVE_OK || !open.withinStream()) {
      EntryRead failed;
      failed.problem = problemOf(open);
      return failed;
    }
    const auto at = static_cast<std::uintmax_t>(std::max<la_int64_t>(offset, 0));
    if (at > keeper.total() && !keeper.hole(at - keeper.total())) return keeper.done(declared);
    if (size == 0) continue;
    // A block that starts before what was taken (it should not) adds nothing twice.
    const std::uintmax_t overlap =
        std::min<std::uintmax_t>(keeper.total() - std::min(at, keeper.total()), size);
    const std::string_view bytes(static_cast<const char*>(block) + overlap,
                                 size - static_cast<std::size_t>(overlap));
    if (!keeper.take(bytes)) return keeper.done(declared);  // the rest's checksum goes unchecked
    inflated += size;
    if (inflated > limit) {
      EntryRead over;
      over.problem = "it inflates to more than " + std::to_string(limit) + " bytes";
      return over;
    }
  }
  return keeper.done(declared);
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
    OpenArchive open(*bytes_);
    if (!open.problem().empty()) {
      notes.push_back(name() + " cannot be read: " + open.problem());
      return;
    }
    std::size_t escaping = 0;
    std::string firstEscaping;
    std::size_t tooDeep = 0;
    std::string firstTooDeep;
    std::size_t entries = 0;
    std::string last;
    StoredNames stored(*bytes_);
    archive_entry* entry = nullptr;
    for (;;) {
      const int result = entries > 0 && !open.pass() ? ARCHIVE_FATAL
                                                     : archive_read_next_header(open.get(), &entry);
      if (result == ARCHIVE_EOF) break;
      if (result == ARCHIVE_FATAL) {
        notes.push_back(endNote(open, entries, last));
        break;
      }
      const std::string named = entryName(entry, stored, entries++);
      last = TavrinDesk::validUtf8(named);
      if (result == ARCHIVE_FAILED) continue;
      bool escapes = false;
      const auto place = placeOf(named, escapes);
      if (escapes && escaping++ == 0) firstEscaping = TavrinDesk::validUtf8(named);
      if (!place) continue;
      if (depthOf(*place) > kFolderDepthBound) {
        if (tooDeep++ == 0) firstTooDeep = TavrinDesk::validUtf8(*place);
        continue;
      }
      std::optional<std::int64_t> time;
      if (archive_entry_mtime_is_set(entry) != 0) time = archive_entry_mtime(entry);
      if (!seen({*place, archive_entry_filetype(entry) == AE_IFDIR, time})) break;
    }
    if (const std::string guessed = stored.note(name()); !guessed.empty()) notes.push_back(guessed);
    if (escaping > 0)
      notes.push_back("entries of " + name() + " that name a place outside it, not read: " +
                      std::to_string(escaping) + " (the first: " + firstEscaping + ")");
    if (tooDeep > 0)
      notes.push_back("entries of " + name() + " more than " + std::to_string(kFolderDepthBound) +
                      " folders down were not looked at: " + std::to_string(tooDeep) +
                      " (the first: " + firstTooDeep + ")");
  }

  std::map<std::string, EntryRead> read(const std::map<std::string, EntryWant>& wanted) override {
    std::map<std::string, EntryRead> result;
    readEach(wanted,
             [&](const std::string& path, EntryRead read) { result[path] = std::move(read); });
    return result;
  }

  std::unique_ptr<ReturnedSource> open(const std::string& path, std::string& problem) override {
    auto read = this->read({{path, {kFileBound, false}}});
    return opened(path, std::move(read[path]), problem);
  }

  void openEach(const std::vector<std::string>& paths, const Opened& opened) override {
    std::map<std::string, EntryWant> wanted;
    for (const auto& path : paths) wanted[path] = {kFileBound, false};
    readEach(wanted, [&](const std::string& path, EntryRead read) {
      std::string problem;
      auto source = this->opened(path, std::move(read), problem);
      opened(path, std::move(source), problem);
    });
  }

 private:
  // The files at these paths, read as wanted, each handed to done as it is read, in one pass;
  // those not there (or not reached) after it, with a problem.
  void readEach(const std::map<std::string, EntryWant>& wanted,
                const std::function<void(const std::string&, EntryRead)>& done) {
    std::set<std::string> read;
    std::map<std::string, std::size_t> copies;  // of each wanted path, entries passed
    OpenArchive open(*bytes_);
    std::string missing = open.problem();
    StoredNames stored(*bytes_);
    std::size_t index = 0;
    archive_entry* entry = nullptr;
    for (bool first = true; missing.empty() && read.size() < wanted.size(); first = false) {
      const int got =
          !first && !open.pass() ? ARCHIVE_FATAL : archive_read_next_header(open.get(), &entry);
      if (got == ARCHIVE_EOF) break;
      if (got == ARCHIVE_FATAL) {
        missing = open.overBound()
                      ? open.errorOf()
                      : "the archive is damaged or cut short before it (" + open.errorOf() + ")";
        break;
      }
      bool escapes = false;
      const auto place = placeOf(entryName(entry, stored, index++), escapes);
      if (!place) continue;
      const auto want = wanted.find(*place);
      if (want == wanted.end() || read.count(*place) != 0) continue;
      if (copies[*place]++ != want->second.copy) continue;
      const auto type = archive_entry_filetype(entry);
      EntryRead result;
      if (got == ARCHIVE_FAILED) {
        result.problem = problemOf(open);
      } else if (archive_entry_hardlink(entry) != nullptr || type == AE_IFLNK) {
        result.problem = kNotFollowed;
      } else if (type == AE_IFDIR) {
        result.problem = kAFolder;
      } else if (type != AE_IFREG) {
        result.problem = kNotRegular;
      } else if (archive_entry_is_data_encrypted(entry) != 0) {
        result.problem = "it is encrypted";
      } else {
        std::optional<std::uintmax_t> declared;
        if (archive_entry_size_is_set(entry) != 0 && archive_entry_size(entry) >= 0)
          declared = static_cast<std::uintmax_t>(archive_entry_size(entry));
        result = readEntry(open, want->second, declared);
        if (archive_entry_mtime_is_set(entry) != 0)
          result.modified = static_cast<std::int64_t>(archive_entry_mtime(entry));
      }
      read.insert(*place);
      done(*place, std::move(result));
    }
    for (const auto& [path, want] : wanted) {
      if (read.count(path) != 0) continue;
      EntryRead result;
      result.problem = missing.empty() ? "not in the archive" : missing;
      done(path, std::move(result));
    }
  }

  // An archive inside, held in memory while it is read, within the bound of one file.
  static std::unique_ptr<ReturnedSource> opened(const std::string& path, EntryRead inner,
                                                std::string& problem) {
    if (inner.problem.empty() && inner.more)
      inner.problem = "it is larger than " + std::to_string(kFileBound) + " bytes";
    if (!inner.problem.empty()) {
      problem = inner.problem;
      return nullptr;
    }
    return openArchiveBytes(path, std::move(inner.bytes), problem);
  }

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
  return isMailName(name);
}

std::unique_ptr<ReturnedSource> openArchiveBytes(const std::string& name, std::string bytes,
                                                 std::string& problem) {
  if (isMailName(name)) return openMailBytes(name, bytes, problem);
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
  if (isMailName(utf8Name(file.filename()))) return openMailFile(file, problem);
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
