#include "returned_zip.h"

#include <unzip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "log_end.h"
#include "log_texts.h"
#include "returned_file.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// Entries looked at, at most: Explorer's zip of the tool's folder holds five. A zip listing more
// would only cost time.
constexpr std::size_t kEntryBound = 10000;
// Bytes inflated from one entry, at most, in multiples of the file bound: enough for a log a few
// times the bound, far too few for a zip bomb to cost time.
constexpr std::uintmax_t kInflateFactor = 8;

// minizip reads the zip through these, from a file opened as every file of a folder is.
struct ZipSource {
  const ReturnedFile* file = nullptr;
  ZPOS64_T at = 0;
  int error = 0;
};

voidpf ZCALLBACK openSource(voidpf opaque, const void* /*name*/, int /*mode*/) { return opaque; }

uLong ZCALLBACK readSource(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
  auto& source = *static_cast<ZipSource*>(stream);
  const std::string bytes = source.file->read(source.at, size);
  std::memcpy(buffer, bytes.data(), bytes.size());
  source.at += bytes.size();
  if (bytes.size() < size) source.error = 1;
  return static_cast<uLong>(bytes.size());
}

uLong ZCALLBACK writeSource(voidpf /*opaque*/, voidpf /*stream*/, const void* /*buffer*/,
                            uLong /*size*/) {
  return 0;  // nothing is ever written
}

ZPOS64_T ZCALLBACK tellSource(voidpf /*opaque*/, voidpf stream) {
  return static_cast<ZipSource*>(stream)->at;
}

long ZCALLBACK seekSource(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
  auto& source = *static_cast<ZipSource*>(stream);
  ZPOS64_T base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = source.at;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = source.file->size();
  if (base + offset > source.file->size()) return -1;
  source.at = base + offset;
  return 0;
}

int ZCALLBACK closeSource(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK errorSource(voidpf /*opaque*/, voidpf stream) {
  return static_cast<ZipSource*>(stream)->error;
}

struct ZipCloser {
  void operator()(void* zip) const { unzClose(zip); }
};
using OpenZip = std::unique_ptr<void, ZipCloser>;

// One entry opened for inflating; closing it checks its CRC when it was read to its end.
class OpenEntry {
 public:
  explicit OpenEntry(unzFile zip) : zip_(zip), result_(unzOpenCurrentFile(zip)) {}
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;
  ~OpenEntry() {
    if (result_ == UNZ_OK) unzCloseCurrentFile(zip_);
  }
  int result() const { return result_; }
  int close() {
    const int closed = unzCloseCurrentFile(zip_);
    result_ = UNZ_EOF;
    return closed;
  }

 private:
  unzFile zip_;
  int result_;
};

std::string problemOf(int code) {
  if (code == UNZ_CRCERROR) return "its checksum does not match: the zip is damaged";
  return "the zip is damaged or uses a method other than deflate (minizip error " +
         std::to_string(code) + ")";
}

// The entry's folder and file name, when it lies at the top ("") or one level down; nothing for
// folders and deeper entries. escapes: its name leads out of the zip's folder.
std::optional<std::pair<std::string, std::string>> placeOf(std::string_view name, bool& escapes) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const auto end = name.find_first_of("/\\", from);
    parts.push_back(name.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) break;
    from = end + 1;
  }
  escapes = parts.front().empty() || std::any_of(parts.begin(), parts.end(), [](auto part) {
              return part == ".." || part.find(':') != std::string_view::npos;
            });
  if (escapes || parts.back().empty() || parts.size() > 2) return std::nullopt;
  if (parts.size() == 1) return std::pair{std::string(), std::string(parts[0])};
  return std::pair{std::string(parts[0]), std::string(parts[1])};
}

bool isToolFile(std::string_view name) {
  return std::find(Texts::kFileNames.begin(), Texts::kFileNames.end(), name) !=
         Texts::kFileNames.end();
}

// The bytes of the open entry, at most limit of them; more: whether the entry holds more.
// A failure is returned as problem.
struct Inflated {
  std::string bytes;
  std::uintmax_t total = 0;
  std::string mark;  // the first two bytes
  bool more = false;
  std::string problem;
};

// Inflates the current entry. keepEnd: keep its last `keep` bytes (a ring) rather than its first.
Inflated inflateEntry(unzFile zip, std::uintmax_t keep, bool keepEnd, std::uintmax_t limit,
                      std::uintmax_t declared) {
  Inflated result;
  // minizip inflates no more than the size the entry declares: reserved once, exactly, so that
  // growing never doubles the bound.
  result.bytes.reserve(static_cast<std::size_t>(std::min(keep, declared)));
  OpenEntry entry(zip);
  if (entry.result() != UNZ_OK) {
    result.problem = problemOf(entry.result());
    return result;
  }
  std::array<char, std::size_t{64} * 1024> chunk{};
  const auto capacity = static_cast<std::size_t>(keep);
  for (;;) {
    const int got = unzReadCurrentFile(zip, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (got < 0) {
      result.problem = problemOf(got);
      return result;
    }
    if (got == 0) break;
    const std::string_view bytes(chunk.data(), static_cast<std::size_t>(got));
    if (result.mark.size() < 2) result.mark += bytes.substr(0, 2 - result.mark.size());
    if (!keepEnd && result.total + bytes.size() > keep) {
      result.bytes += bytes.substr(0, capacity - result.bytes.size());
      result.total = keep;
      result.more = true;
      return result;  // the rest is not wanted; its CRC goes unchecked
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
  const int closed = entry.close();
  if (closed != UNZ_OK) {
    result.problem = problemOf(closed);
    return result;
  }
  if (result.total > capacity)  // the ring's oldest byte is at total % capacity
    std::rotate(result.bytes.begin(),
                result.bytes.begin() + static_cast<std::ptrdiff_t>(result.total % capacity),
                result.bytes.end());
  return result;
}

}  // namespace

bool isZip(std::string_view firstBytes) {
  return firstBytes == "PK\x03\x04" || firstBytes == "PK\x05\x06";
}

ReturnedFolder readReturnedZip(const std::filesystem::path& zip, std::uintmax_t fileBound) {
  const ReturnedFile file(zip);
  if (!file.problem().empty()) throw FolderUnreadable(file.problem());
  ZipSource source{&file};
  zlib_filefunc64_def functions{openSource, readSource,  writeSource, tellSource,
                                seekSource, closeSource, errorSource, &source};
  const std::string name = utf8Name(zip);
  const OpenZip open(unzOpen2_64(name.c_str(), &functions));
  if (!open) throw FolderUnreadable("a zip that cannot be read: damaged or cut short");
  unzFile handle = open.get();

  ReturnedFolder result;
  result.zip = zip;
  result.folder = zip;
  // Per folder inside the zip ("" for its top), the tool's files there and where each entry is.
  std::map<std::string, std::map<std::string, unz64_file_pos>> folders;
  std::size_t escaping = 0;
  std::string firstEscaping;
  std::size_t entries = 0;
  for (int at = unzGoToFirstFile(handle); at == UNZ_OK; at = unzGoToNextFile(handle)) {
    if (++entries > kEntryBound) {
      result.notes.push_back("the zip lists more than " + std::to_string(kEntryBound) +
                             " entries; only the first " + std::to_string(kEntryBound) +
                             " were looked at");
      break;
    }
    unz_file_info64 info{};
    std::array<char, 512> entryName{};
    if (unzGetCurrentFileInfo64(handle, &info, entryName.data(), entryName.size(), nullptr, 0,
                                nullptr, 0) != UNZ_OK ||
        info.size_filename >= entryName.size())
      continue;
    const std::string_view named(entryName.data(), info.size_filename);
    bool escapes = false;
    const auto place = placeOf(named, escapes);
    if (escapes && escaping++ == 0) firstEscaping = named;
    if (!place || !isToolFile(place->second)) continue;
    unz64_file_pos position{};
    if (unzGetFilePos64(handle, &position) == UNZ_OK)
      folders[place->first].emplace(place->second, position);
  }
  if (escaping > 0)
    result.notes.push_back("entries of the zip that name a place outside it, not read: " +
                           std::to_string(escaping) + " (the first: " + firstEscaping + ")");
  result.empty = entries == 0;
  if (folders.empty()) return result;

  // The top, else the folder one level down with the most of the tool's files.
  auto chosen = folders.begin();
  if (!chosen->first.empty()) {
    for (auto it = folders.begin(); it != folders.end(); ++it)
      if (it->second.size() > chosen->second.size()) chosen = it;
    if (folders.size() > 1)
      result.notes.push_back(std::to_string(folders.size()) +
                             " folders inside the zip hold the tool's files; only " +
                             chosen->first + " was read");
  }
  result.below = !chosen->first.empty();
  if (result.below) result.folder = zip / std::filesystem::u8path(chosen->first);

  const std::uintmax_t limit = kInflateFactor * fileBound;
  for (const std::string_view fileName : Texts::kFileNames) {
    const auto entry = chosen->second.find(std::string(fileName));
    if (entry == chosen->second.end()) continue;
    result.found.emplace_back(fileName);
    const bool isLog = fileName == Texts::kLogFileName.utf8();
    if (!isLog && fileName != Texts::kNetworkCommands[Texts::kConnectionsCommand].file) continue;
    auto position = entry->second;
    unz_file_info64 info{};
    Inflated read;
    if (unzGoToFilePos64(handle, &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      read.problem = problemOf(UNZ_BADZIPFILE);
    else if ((info.flag & 1U) != 0)  // no password is known here
      read.problem = "it is encrypted";
    else
      read = isLog ? inflateEntry(handle, fileBound + 2, true, limit, info.uncompressed_size)
                   : inflateEntry(handle, fileBound, false, limit, info.uncompressed_size);
    if (!read.problem.empty()) {
      result.notes.push_back(std::string(fileName) + " in the zip cannot be read: " + read.problem);
      result.logUnreadable = result.logUnreadable || isLog;
      continue;
    }
    if (!isLog) {
      if (read.more) result.notes.push_back(connectionsCutNote(info.uncompressed_size, fileBound));
      result.connections = std::move(read.bytes);
      continue;
    }
    if (read.total <= fileBound) {
      result.log = std::move(read.bytes);
      continue;
    }
    const std::uintmax_t start = logEndStart(read.total, fileBound, read.mark);
    const std::uintmax_t held = read.total - read.bytes.size();
    read.bytes.erase(0, static_cast<std::size_t>(start - held));
    result.log = logEndFrom(std::move(read.bytes), read.total, start, read.mark, result.notes);
  }
  return result;
}

}  // namespace DiagnosticSummary
