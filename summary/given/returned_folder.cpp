/*
 * Finds the tool's files in a folder or archive, then reads two of them on request. The
 * constructor walks the source through catalog(), which calls itself for the archives it opens,
 * and leaves sets that hold names and times but no contents. read() opens what was given anew,
 * goes down the set's chain of archives and fetches that set's bytes. The chain, a list of archive
 * paths that is empty for what was given itself, is the key that ties sets, source names and
 * folders together. Notes and counters are shared by the whole recursion.
 */
#include "given/returned_folder.h"

#include <algorithm>
#include <system_error>
#include <tuple>

#include "diagnosticlog/log_texts.h"
#include "given/log_end.h"
#include "given/returned_file.h"
#include "given/returned_source.h"
#include "given/tool_files.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

constexpr std::string_view kLogName = Texts::kLogFileName.utf8();
constexpr std::string_view kConnectionsName = Texts::kConnectionsFileName;

// Between the parts of a set's path.
constexpr std::string_view kPathSeparator = " \xE2\x80\xBA ";  // U+203A

// Counts separators, so a folder at the top is 0 deep: "logs" gives 0, "PC-0101/logs" gives 1.
std::size_t foldersDeep(std::string_view path) {
  return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

// "a/b/c" as "a/b" and "c".
std::pair<std::string, std::string> splitPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& folder, std::string_view name) {
  return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

// The log's end within the bound, from its first whole line, of what was read of it (its last
// bound + 2 bytes at most).
std::string logEnd(EntryRead read, std::uintmax_t bound, std::vector<std::string>& notes) {
  if (read.total <= bound) return std::move(read.bytes);
  const std::uintmax_t start = logEndStart(read.total, bound, read.mark);
  // Where in the file the bytes held begin: of 100 bytes with the last 42 read, at 58. A start of
  // 60 then drops 2 bytes. The start must not lie before this offset, or the unsigned difference
  // below would wrap.
  const std::uintmax_t held = read.total - read.bytes.size();
  read.bytes.erase(0, static_cast<std::size_t>(start - held));
  return logEndFrom(std::move(read.bytes), read.total, start, read.mark, notes);
}

// A count and what it counts: "1 entry", "3 entries".
std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

ReturnedSets::ReturnedSets(std::filesystem::path given, std::uintmax_t fileBound,
                           std::size_t entryLimit, ReadingSeen seen)
    : given_(std::move(given)),
      fileBound_(fileBound),
      entryLimit_(entryLimit),
      seen_(std::move(seen)) {
  const auto source = openGiven(given_);
  givenIsArchive_ = source->kind() != "folder";
  // The empty chain stands for what was given. catalog() looks names up with at(), which throws
  // unless they were stored before.
  sourceNames_[{}] = source->name();
  std::error_code error;
  // Finds a name even for "." or "logs/": normalizing "/tmp/ticket/." leaves "/tmp/ticket/", which
  // has no file name, and its parent path then ends in "ticket".
  auto full = std::filesystem::absolute(given_, error).lexically_normal();
  if (error) full = given_;
  if (!full.has_filename()) full = full.parent_path();
  givenName_ = utf8Name(full.filename());
  catalog(*source, {}, givenIsArchive_ ? 1 : 0);
  // Runs before the sets are cut to kSetBound, so that folders are compared with every set found,
  // and before the folder lists it needs are dropped.
  noteLookAlikes();
  folders_.clear();
  // The entry that goes over the bound is counted though not looked at, so a count above the bound
  // means something was left out. sniffed_ works the same way.
  if (entries_ > kEntryBound)
    notes_.push_back("more than " + std::to_string(kEntryBound) +
                     " entries were given; only the first " + std::to_string(kEntryBound) +
                     " were looked at");
  if (sniffed_ > kSniffBound)
    notes_.push_back("more than " + std::to_string(kSniffBound) +
                     " text files were given that no name of the tool's files fits; only the "
                     "first " +
                     std::to_string(kSniffBound) + " were looked into");
  if (sets_.size() > kSetBound) {
    notes_.push_back(std::to_string(sets_.size()) + " sets of the tool's files were found; only " +
                     std::to_string(kSetBound) + " are read");
    sets_.resize(kSetBound);
  }
}

// Takes one source in three passes: the walk sorts entries by name, text files no name fits are
// read for what they hold, and archives are opened last. A source's own sets thus come before
// those of the archives inside it, which decides what kSetBound keeps.
void ReturnedSets::catalog(ReturnedSource& source, const std::vector<std::string>& chain,
                           std::size_t levels) {
  // Per folder, the tool's files found in it and their copies.
  std::map<std::string, std::map<std::size_t, std::vector<Copy>>> found;
  std::vector<std::string> archives;
  std::map<std::string, EntryWant> sniff;  // text files no name fits, read to see what they hold
  std::map<std::string, std::optional<std::int64_t>> sniffTimes;
  std::set<std::string> folders;  // every folder, for those that look like a set and are none
  source.walk(
      [&](const SourceEntry& entry) {
        // The limit is tested before counting, so entries_ never passes entryLimit_. As the
        // counter is shared, a source walked after a bound was reached stops at its first entry.
        if (entries_ >= entryLimit_ || ++entries_ > kEntryBound) return false;
        if (seen_) seen_(entries_, sourceNames_.at(chain), entry.path);
        if (isMacOsExtra(entry.path)) return entries_ < entryLimit_;
        const auto [folder, name] = splitPath(entry.path);
        if (entry.folder) folders.insert(entry.path);
        if (!folder.empty()) folders.insert(folder);
        const auto known = toolFileOfName(name);
        // A folder named like one of the files is one of them, that cannot be read.
        if (known && (!entry.folder || known->by == KnownBy::ExactName)) {
          auto& copies = found[folder][known->index];
          const std::string& named = name;  // a lambda may not capture a structured binding
          const auto same = std::find_if(copies.begin(), copies.end(),
                                         [&](const Copy& copy) { return copy.name == named; });
          if (same == copies.end()) {
            copies.push_back({std::string(name), entry.time, static_cast<int>(known->by)});
          } else {
            // Counted rather than listed twice: the last entry's time is kept, and read() uses the
            // count to reach that entry.
            ++same->entries;
            same->time = entry.time;
          }
        } else if (!entry.folder && isArchiveName(name)) {
          archives.push_back(entry.path);
        } else if (!entry.folder && worthSniffing(name) && ++sniffed_ <= kSniffBound) {
          sniff[entry.path] = {kSniffBytes, false};
          sniffTimes[entry.path] = entry.time;
        }
        return entries_ < entryLimit_;
      },
      notes_);
  if (!sniff.empty()) {
    for (const auto& [path, read] : source.read(sniff)) {
      if (!read.problem.empty()) continue;
      const auto index = toolFileOfStart(read.bytes);
      if (!index) continue;
      const auto [folder, name] = splitPath(path);
      found[folder][*index].push_back(
          {std::string(name), sniffTimes[path], static_cast<int>(KnownBy::Content)});
    }
  }
  folders_[chain] = std::move(folders);
  for (auto& [folder, files] : found) {
    for (auto& [index, copies] : files) {
      // How a copy was known weighs more than its name, so an exact DiagnosticApp.log comes before
      // DiagnosticApp (1).log, though a space sorts before a dot. read() puts the front copy into
      // log or connections.
      std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return std::tie(a.by, a.name) < std::tie(b.by, b.name);
      });
    }
    sets_.push_back({chain, folder, std::move(files)});
  }

  std::size_t deeper = 0;
  std::string firstDeeper;
  std::vector<std::string> toOpen;
  bool overBound = false;
  for (const auto& path : archives) {
    // A given folder starts at level 0, a given archive at 1. With two levels allowed, an archive
    // inside a given zip is catalogued at level 2, and those within it are only counted. The level
    // stays the same throughout this loop, so either all archives here are too deep or none is.
    if (levels >= kArchiveLevels) {
      if (deeper++ == 0) firstDeeper = path;
      continue;
    }
    if (archivesOpened_ + toOpen.size() >= kArchiveBound) {
      overBound = true;
      break;
    }
    toOpen.push_back(path);
  }
  // Counted before any is opened: the callback catalogs nested archives while this pass still
  // runs, and they must find its places taken.
  archivesOpened_ += toOpen.size();
  // All in one pass: inside a solid 7z block each is reached once, not from the block's start.
  source.openEach(toOpen, [&](const std::string& path, std::unique_ptr<ReturnedSource> opened,
                              const std::string& problem) {
    if (!opened) {
      std::string note = "the archive ";
      note += path;
      note += " inside ";
      note += sourceNames_.at(chain);
      note += " cannot be read: ";
      note += problem;
      notes_.push_back(std::move(note));
      return;
    }
    auto inner = chain;
    inner.push_back(path);
    sourceNames_[inner] = opened->name() + " inside " + sourceNames_.at(chain);
    catalog(*opened, inner, levels + 1);
  });
  if (overBound) {
    notes_.push_back("more than " + std::to_string(kArchiveBound) +
                     " archives were given; the rest were not opened");
    return;
  }
  if (deeper > 0)
    notes_.push_back(
        "archives inside " + sourceNames_.at(chain) + " were not opened, being " +
        std::to_string(kArchiveLevels + 1) + " or more levels deep: " + std::to_string(deeper) +
        " (the first: " + firstDeeper + "); extract them and give the reader the folder");
}

// A folder that is named as a set's folder and lies as deep in its own folder or archive (an
// admin's PC-0108/logs beside PC-0101/logs, an empty logs folder beside the customer's zip of
// logs), holding none of the tool's files: support asks after it.
void ReturnedSets::noteLookAlikes() {
  // Holds no chain, so a folder in one source can match a set in another; depth is counted within
  // each source.
  std::set<std::pair<std::size_t, std::string>> setNames;              // depth, name in lower case
  std::set<std::pair<std::vector<std::string>, std::string>> holding;  // sets, folders above them
  for (const auto& set : sets_) {
    if (set.folder.empty()) continue;
    setNames.insert({foldersDeep(set.folder), lowered(splitPath(set.folder).second)});
    // Takes in the folders above a set too: for a/b/logs it adds a/b/logs, a/b and a, so none of
    // them is reported as holding nothing.
    for (std::string above = set.folder; !above.empty(); above = splitPath(above).first)
      holding.insert({set.chain, above});
  }
  if (setNames.empty()) return;
  for (const auto& [chain, folders] : folders_) {
    std::vector<std::string> alike;
    for (const auto& folder : folders) {
      if (holding.count({chain, folder}) != 0) continue;
      if (setNames.count({foldersDeep(folder), lowered(splitPath(folder).second)}) != 0)
        alike.push_back(folder);
    }
    if (alike.empty()) continue;
    constexpr std::size_t kNamed = 5;
    std::string named;
    for (std::size_t i = 0; i < alike.size() && i < kNamed; ++i)
      named += (i == 0 ? "" : ", ") + alike[i];
    if (alike.size() > kNamed) named += ", ...";
    const bool one = alike.size() == 1;
    notes_.push_back(
        (one ? "a folder inside " : std::to_string(alike.size()) + " folders inside ") +
        sourceNames_.at(chain) + (one ? " looks" : " look") +
        " like a set of the tool's files but " + (one ? "holds" : "hold") +
        " none of them: " + named);
  }
}

std::string ReturnedSets::pathOf(const Set& set) const {
  std::string path = givenName_;
  for (const auto& archive : set.chain) path += std::string(kPathSeparator) + archive;
  if (!set.folder.empty()) path += std::string(kPathSeparator) + set.folder;
  return path;
}

std::string ReturnedSets::whereOf(const Set& set) const {
  const std::string& source = sourceNames_.at(set.chain);
  if (set.chain.empty() && !givenIsArchive_)
    return set.folder.empty() ? source : "the folder " + set.folder + " inside " + source;
  return source + (set.folder.empty() ? ", from its top" : ", from its folder " + set.folder);
}

std::string ReturnedSets::contents() const {
  if (entries_ == 0) return sourceNames_.at({}) + " is empty";
  std::string text = sourceNames_.at({}) + " holds " +
                     counted(std::min(entries_, kEntryBound), "entry", "entries");
  if (archivesOpened_ > 0)
    text += " and " + counted(archivesOpened_, "archive", "archives") + " that were opened";
  return text + ", none of them the tool's files";
}

ReturnedFolder ReturnedSets::read(std::size_t index) const {
  const Set& set = sets_.at(index);
  ReturnedFolder result;
  result.where = whereOf(set);
  result.path = pathOf(set);
  if (seen_) seen_(entries_, "the tool's files in " + result.where, "");
  std::map<std::string, EntryWant> wanted;  // every copy looked at of the two files read
  // Where each path's bytes go. The pointers lead into result, so the vectors of later copies get
  // their full size before an address in them is taken, and must not grow afterwards.
  std::map<std::string, std::optional<std::string>*> into;
  for (const auto& [file, copies] : set.files) {
    const std::string name(Texts::kFileNames[file]);
    result.found.push_back(name);
    auto& listed = result.copies[name];
    for (std::size_t i = 0; i < copies.size() && i < kCopyBound; ++i)
      listed.push_back({copies[i].name, copies[i].time});
    const bool isLog = name == kLogName;
    if (isLog || name == kConnectionsName) {
      auto& others = isLog ? result.otherLogs : result.otherConnections;
      const std::size_t looked = std::min(copies.size(), kCopyBound);
      // The first copy has a field of its own. copies is not empty, since catalog() makes a list
      // only together with a copy, so the subtraction cannot wrap.
      others.resize(looked - 1);
      // The copies share the bound, so that a folder of copies holds no more than one file.
      const std::uintmax_t bound = fileBound_ / looked;
      for (std::size_t i = 0; i < looked; ++i) {
        // Of several entries by one name, the last is read, as extracting the archive would
        // leave it.
        const std::string path = joinPath(set.folder, copies[i].name);
        // With the default 16 MiB and four copies, each gets 4 MiB. The last value is how many
        // entries of that name come before the one wanted: 2 for a name that is there three times.
        wanted[path] = {isLog ? bound + 2 : bound, isLog, copies[i].entries - 1};
        into[path] = i == 0 ? (isLog ? &result.log : &result.connections) : &others[i - 1];
      }
    }
    for (const auto& copy : copies) {
      if (copy.entries > 1)
        result.notes.push_back(copy.name + " is there " + std::to_string(copy.entries) +
                               " times; the last one is read, as extracting it would leave it");
    }
    if (copies.size() > kCopyBound)
      result.notes.push_back(std::to_string(copies.size()) + " copies of " + name +
                             " are in the folder; only " + std::to_string(kCopyBound) +
                             " were looked at");
    if (copies.size() == 1 && copies.front().by != static_cast<int>(KnownBy::ExactName))
      result.notes.push_back(name + " was read from " + copies.front().name +
                             (copies.front().by == static_cast<int>(KnownBy::Content)
                                  ? ", known by what it holds"
                                  : ", known by its name"));
  }
  // A set may hold only files that are listed but not read; then the source is not opened again.
  if (wanted.empty()) return result;
  for (auto& [path, bytes] : readEntries(set, wanted, result.notes, result.packed)) {
    // Tells a log that was found but not read from one that is missing, as both leave log without
    // a value.
    if (!bytes && into.at(path) == &result.log) result.logUnreadable = true;
    *into.at(path) = std::move(bytes);
  }
  return result;
}

std::map<std::string, std::optional<std::string>> ReturnedSets::readEntries(
    const Set& set, const std::map<std::string, EntryWant>& wanted, std::vector<std::string>& notes,
    std::optional<std::int64_t>& packed) const {
  // Goes from what was given down the chain, each path being opened in the source before it. When
  // one cannot be opened the loop stops, and its problem is given to every wanted file.
  auto source = openGiven(given_);
  std::string problem;
  for (const auto& path : set.chain) {
    source = source->open(path, problem);
    if (!source) break;
  }
  std::map<std::string, EntryRead> read;
  if (source) {
    read = source->read(wanted);
  } else {
    for (const auto& [path, want] : wanted) read[path].problem = problem;
  }
  const std::string in = !source || source->kind() == "folder" ? "" : " in the " + source->kind();
  std::map<std::string, std::optional<std::string>> result;
  for (auto& [path, entry] : read) {
    // Made before the checks below, so that an unreadable file stays in the result without a value
    // and read() can set logUnreadable.
    auto& bytes = result[path];
    // What an archive says of when its files were last written: when they were packed, at the
    // latest.
    if (!in.empty() && entry.modified)
      packed = std::max(packed.value_or(*entry.modified), *entry.modified);
    if (!entry.problem.empty()) {
      notes.push_back(splitPath(path).second + in + " cannot be read: " + entry.problem);
      continue;
    }
    // The log is read from its end, netstat2.log from its start.
    if (wanted.at(path).end) {
      // keep is the bound plus 2 for a log, so the 2 come off before logEnd() compares it with the
      // file's size: a log of exactly the bound is returned whole.
      bytes = logEnd(std::move(entry), wanted.at(path).keep - 2, notes);
      continue;
    }
    if (entry.more) notes.push_back(connectionsCutNote(entry.total, wanted.at(path).keep));
    bytes = std::move(entry.bytes);
  }
  return result;
}

}  // namespace DiagnosticSummary
