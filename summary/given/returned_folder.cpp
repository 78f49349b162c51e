#include "given/returned_folder.h"

#include <algorithm>

#include "diagnosticlog/log_texts.h"
#include "given/log_end.h"
#include "given/returned_source.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

constexpr std::string_view kLogName = Texts::kLogFileName.utf8();
constexpr std::string_view kConnectionsName = Texts::kConnectionsFileName;

bool isToolFile(std::string_view name) {
  return std::find(Texts::kFileNames.begin(), Texts::kFileNames.end(), name) !=
         Texts::kFileNames.end();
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
  const std::uintmax_t held = read.total - read.bytes.size();
  read.bytes.erase(0, static_cast<std::size_t>(start - held));
  return logEndFrom(std::move(read.bytes), read.total, start, read.mark, notes);
}

// A count and what it counts: "1 entry", "3 entries".
std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

ReturnedSets::ReturnedSets(std::filesystem::path given, std::uintmax_t fileBound)
    : given_(std::move(given)), fileBound_(fileBound) {
  const auto source = openGiven(given_);
  givenIsArchive_ = source->kind() != "folder";
  sourceNames_[{}] = source->name();
  catalog(*source, {}, givenIsArchive_ ? 1 : 0);
  if (entries_ > kEntryBound)
    notes_.push_back("more than " + std::to_string(kEntryBound) +
                     " entries were given; only the first " + std::to_string(kEntryBound) +
                     " were looked at");
  if (sets_.size() > kSetBound) {
    notes_.push_back(std::to_string(sets_.size()) + " sets of the tool's files were found; only " +
                     std::to_string(kSetBound) + " are read");
    sets_.resize(kSetBound);
  }
}

void ReturnedSets::catalog(ReturnedSource& source, const std::vector<std::string>& chain,
                           std::size_t levels) {
  std::map<std::string, std::set<std::string, std::less<>>> found;  // per folder, the tool's files
  std::vector<std::string> archives;
  source.walk(
      [&](const SourceEntry& entry) {
        if (++entries_ > kEntryBound) return false;
        const auto [folder, name] = splitPath(entry.path);
        // A folder named like one of the files is one of them, that cannot be read.
        if (isToolFile(name)) {
          found[folder].insert(name);
        } else if (!entry.folder && isArchiveName(name)) {
          archives.push_back(entry.path);
        }
        return true;
      },
      notes_);
  for (auto& [folder, names] : found) sets_.push_back({chain, folder, std::move(names)});

  std::size_t deeper = 0;
  std::string firstDeeper;
  for (const auto& path : archives) {
    auto inner = chain;
    inner.push_back(path);
    if (levels >= kArchiveLevels) {
      if (deeper++ == 0) firstDeeper = path;
      continue;
    }
    if (archivesOpened_ >= kArchiveBound) {
      notes_.push_back("more than " + std::to_string(kArchiveBound) +
                       " archives were given; the rest were not opened");
      return;
    }
    ++archivesOpened_;
    std::string problem;
    const auto opened = source.open(path, problem);
    if (!opened) {
      std::string note = "the archive ";
      note += path;
      note += " inside ";
      note += sourceNames_.at(chain);
      note += " cannot be read: ";
      note += problem;
      notes_.push_back(std::move(note));
      continue;
    }
    sourceNames_[inner] = opened->name() + " inside " + sourceNames_.at(chain);
    catalog(*opened, inner, levels + 1);
  }
  if (deeper > 0)
    notes_.push_back(
        "archives inside " + sourceNames_.at(chain) + " were not opened, being " +
        std::to_string(kArchiveLevels + 1) + " or more levels deep: " + std::to_string(deeper) +
        " (the first: " + firstDeeper + "); extract them and give the reader the folder");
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
  for (const std::string_view name : Texts::kFileNames) {
    if (set.names.count(std::string(name)) != 0) result.found.emplace_back(name);
  }
  std::map<std::string, EntryWant> wanted;
  if (set.names.count(kLogName) != 0)
    wanted[joinPath(set.folder, kLogName)] = {fileBound_ + 2, true};
  if (set.names.count(kConnectionsName) != 0)
    wanted[joinPath(set.folder, kConnectionsName)] = {fileBound_, false};
  if (wanted.empty()) return result;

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
  for (auto& [path, entry] : read) {
    const std::string name = splitPath(path).second;
    const bool isLog = name == kLogName;
    if (!in.empty() && entry.modified)
      result.packed = std::max(result.packed.value_or(*entry.modified), *entry.modified);
    if (!entry.problem.empty()) {
      result.notes.push_back(name + in + " cannot be read: " + entry.problem);
      result.logUnreadable = result.logUnreadable || isLog;
      continue;
    }
    if (isLog) {
      result.log = logEnd(std::move(entry), fileBound_, result.notes);
      continue;
    }
    if (entry.more) result.notes.push_back(connectionsCutNote(entry.total, fileBound_));
    result.connections = std::move(entry.bytes);
  }
  return result;
}

}  // namespace DiagnosticSummary
