// A folder on disk as a ReturnedSource: walked in name order without following links, its files
// opened as every returned file is (returned_file.h).
#include <algorithm>
#include <system_error>

#include "given/returned_file.h"
#include "given/returned_folder.h"
#include "given/returned_source.h"

namespace DiagnosticSummary {
namespace {

// Entry paths are UTF-8, so they pass through a u8string: on Windows a path made from a plain
// std::string is read in the system's narrow code page. An empty path stands for the root.
std::filesystem::path pathOf(const std::filesystem::path& root, const std::string& path) {
  return root / std::filesystem::path(std::u8string(path.begin(), path.end()));
}

EntryRead readFile(const std::filesystem::path& path, const EntryWant& want) {
  EntryRead result;
  const ReturnedFile file(path);
  if (!file.exists()) {
    result.problem = "not there";
    return result;
  }
  if (!file.problem().empty()) {
    result.problem = file.problem();
    return result;
  }
  const std::uintmax_t size = file.size();
  // For a file of 10 bytes and keep 4, the end is read from offset 6 and the start from offset 0;
  // a shorter file is read whole either way.
  const std::uintmax_t kept = std::min(size, want.keep);
  result.total = size;
  // The mark is taken from the file's start even when its end is wanted, because the end no longer
  // shows whether the text is UTF-16.
  result.mark = file.read(0, static_cast<std::size_t>(std::min<std::uintmax_t>(size, 2)));
  // Set only for a cut start; whoever asks for the end can tell the cut from total.
  result.more = !want.end && size > want.keep;
  result.bytes = file.read(want.end ? size - kept : 0, static_cast<std::size_t>(kept));
  return result;
}

class FolderSource final : public ReturnedSource {
 public:
  explicit FolderSource(std::filesystem::path root) : root_(std::move(root)) {}

  std::string name() const override { return std::string(kGivenFolder); }
  std::string kind() const override { return "folder"; }

  void walk(const std::function<bool(const SourceEntry&)>& seen,
            std::vector<std::string>& notes) override {
    Walk walk{seen, notes, false, 0, {}, 0, {}};
    walkFolder("", 0, walk);
    if (walk.unreadable > 0)
      notes.push_back("folders inside the folder given that could not be read: " +
                      std::to_string(walk.unreadable) + " (the first: " + walk.firstUnreadable +
                      ")");
    if (walk.tooDeep > 0)
      notes.push_back("folders more than " + std::to_string(kFolderDepthBound) +
                      " levels down were not looked into: " + std::to_string(walk.tooDeep) +
                      " (the first: " + walk.firstTooDeep + ")");
  }

  // Each wanted path gets a result, a failed one with its problem filled in, so one bad file does
  // not stop the others.
  std::map<std::string, EntryRead> read(const std::map<std::string, EntryWant>& wanted) override {
    std::map<std::string, EntryRead> result;
    for (const auto& [path, want] : wanted) result[path] = readFile(pathOf(root_, path), want);
    return result;
  }

  std::unique_ptr<ReturnedSource> open(const std::string& path, std::string& problem) override {
    return openArchiveFile(pathOf(root_, path), problem);
  }

  void openEach(const std::vector<std::string>& paths, const Opened& opened) override {
    for (const auto& path : paths) {
      std::string problem;
      auto source = open(path, problem);
      opened(path, std::move(source), problem);
    }
  }

 private:
  // The state one walk shares through its recursion. It holds references to the arguments of
  // walk() and must not outlive that call. For folders left out it keeps a count and the first
  // path, which is what the notes print.
  struct Walk {
    const std::function<bool(const SourceEntry&)>& seen;
    std::vector<std::string>& notes;
    bool stopped = false;
    std::size_t unreadable = 0;
    std::string firstUnreadable;
    std::size_t tooDeep = 0;
    std::string firstTooDeep;
  };

  // Lists one folder completely, sorts it, then reports each entry and goes down into a folder
  // right after reporting it. The root has depth 0.
  void walkFolder(const std::string& folder, std::size_t depth, Walk& walk) {
    std::error_code error;
    std::vector<std::pair<std::string, bool>> names;  // name, a folder (not a link to one)
    std::filesystem::directory_iterator it(pathOf(root_, folder), error);
    // An error while listing ends the loop, but the names gathered until then are still reported.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      // symlink_status looks at the link itself, so a link to a folder counts as a file and is not
      // entered; a link back to a parent cannot make the walk endless.
      const bool isFolder =
          it->symlink_status(typeError).type() == std::filesystem::file_type::directory;
      names.emplace_back(utf8Name(it->path().filename()), isFolder);
    }
    // The root is left out of this count; openGiven throws when it cannot be listed.
    if (error && !folder.empty() && walk.unreadable++ == 0) walk.firstUnreadable = folder;
    // The directory iterator promises no order, so sorting makes the walk the same on each run.
    std::sort(names.begin(), names.end());
    for (const auto& [name, isFolder] : names) {
      std::string path = folder;
      if (!path.empty()) path += '/';
      path += name;
      // A false from seen ends the whole walk, not just this folder: stopped makes each caller up
      // the recursion return too.
      if (!walk.seen({path, isFolder})) {
        walk.stopped = true;
        return;
      }
      if (!isFolder) continue;
      // The folder itself has been reported by now, only its content is left out. With a bound of
      // 2, a/b is still listed, while a/b/c is reported and counted as too deep.
      if (depth + 1 > kFolderDepthBound) {
        if (walk.tooDeep++ == 0) walk.firstTooDeep = path;
        continue;
      }
      walkFolder(path, depth + 1, walk);
      if (walk.stopped) return;
    }
  }

  std::filesystem::path root_;
};

}  // namespace

// status follows links, so a link to a folder is accepted as the folder given, unlike the links
// met inside it.
std::unique_ptr<ReturnedSource> openGiven(const std::filesystem::path& given) {
  std::error_code error;
  const auto status = std::filesystem::status(given, error);
  if (error) throw FolderUnreadable(error.message());
  if (std::filesystem::is_directory(status)) {
    // Opened only to learn now whether the folder can be listed; walkFolder would pass over that
    // error for the root.
    std::filesystem::directory_iterator listing(given, error);
    if (error) throw FolderUnreadable(error.message());
    return std::make_unique<FolderSource>(given);
  }
  std::string problem;
  auto archive = openArchiveFile(given, problem);
  if (!archive)
    throw FolderUnreadable("not a folder, nor an archive the reader can read (" + problem + ")");
  return archive;
}

}  // namespace DiagnosticSummary
