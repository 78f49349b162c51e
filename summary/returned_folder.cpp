/*
 * Settles which folder to read, then records which of the tool's files lie there and loads the log
 * and the connections listing. Presence is judged by name alone, so a file counts as found before
 * it is opened; trouble on opening it becomes a note and the loop goes on. A given path that is
 * neither a listable folder nor a zip throws instead. A zip is handed over whole to
 * readReturnedZip, which fills the same kind of result.
 */
#include "returned_folder.h"

#include <algorithm>
#include <system_error>

#include "log_end.h"
#include "log_texts.h"
#include "returned_file.h"
#include "returned_zip.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

std::string nameOf(std::string_view name) { return std::string(name); }

// Links are not followed, so a dangling link counts, as does a folder of that name or an entry
// whose status cannot be told, whose type is then none rather than not_found.
bool holdsAFile(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::symlink_status(file, error).type() !=
         std::filesystem::file_type::not_found;
}

std::size_t filesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(
      std::count_if(Texts::kFileNames.begin(), Texts::kFileNames.end(),
                    [&](std::string_view name) { return holdsAFile(folder / nameOf(name)); }));
}

// The folder given, or the one folder below it that holds the tool's files (the most of them).
// Links to folders are not followed.
std::filesystem::path folderToRead(const std::filesystem::path& given, bool& below,
                                   std::vector<std::string>& notes) {
  below = false;
  if (filesIn(given) > 0) return given;
  std::error_code error;
  std::vector<std::filesystem::path> holding;
  // An error while listing ends the loop and keeps the folders gathered up to then.
  for (std::filesystem::directory_iterator it(given, error), end; !error && it != end;
       it.increment(error)) {
    if (it->symlink_status(error).type() == std::filesystem::file_type::directory &&
        filesIn(it->path()) > 0)
      holding.push_back(it->path());
  }
  if (holding.empty()) return given;
  // Listing order is unspecified, so paths are sorted first; the stable sort by count then keeps
  // that order among equals: b and a with two files each give a.
  std::sort(holding.begin(), holding.end());
  std::stable_sort(holding.begin(), holding.end(),
                   [](const auto& a, const auto& b) { return filesIn(a) > filesIn(b); });
  if (holding.size() > 1)
    notes.push_back(std::to_string(holding.size()) +
                    " folders inside the folder given hold the tool's files; only " +
                    utf8Name(holding.front().filename()) + " was read");
  below = true;
  return holding.front();
}

// The log's last bound bytes, from the first whole line among them, when it is larger.
std::string readLogEnd(const ReturnedFile& file, std::uintmax_t bound,
                       std::vector<std::string>& notes) {
  const std::uintmax_t size = file.size();
  if (size <= bound) return file.read(0, static_cast<std::size_t>(size));
  // Read apart from the end, which alone would not show a byte-order mark at the file's start.
  const std::string mark = file.read(0, 2);
  const std::uintmax_t start = logEndStart(size, bound, mark);
  return logEndFrom(file.read(start, static_cast<std::size_t>(size - start)), size, start, mark,
                    notes);
}

}  // namespace

ReturnedFolder readReturnedFolder(const std::filesystem::path& given, std::uintmax_t fileBound) {
  std::error_code error;
  const auto status = std::filesystem::status(given, error);
  if (error) throw FolderUnreadable(error.message());
  if (!std::filesystem::is_directory(status)) {
    // A file is accepted only when its first four bytes read as a zip's.
    const ReturnedFile file(given);
    if (file.problem().empty() && isZip(file.read(0, 4))) return readReturnedZip(given, fileBound);
    throw FolderUnreadable("not a folder");
  }
  // Opened here because folderToRead drops its listing errors: without this, a folder that cannot
  // be listed would pass for one without the tool's files.
  std::filesystem::directory_iterator listing(given, error);
  if (error) throw FolderUnreadable(error.message());

  ReturnedFolder result;
  result.empty = listing == std::filesystem::directory_iterator();
  result.folder = folderToRead(given, result.below, result.notes);
  for (const std::string_view name : Texts::kFileNames) {
    const auto path = result.folder / nameOf(name);
    if (!holdsAFile(path)) continue;
    result.found.push_back(nameOf(name));
    const bool isLog = name == Texts::kLogFileName.utf8();
    if (!isLog && name != Texts::kNetworkCommands[Texts::kConnectionsCommand].file) continue;
    const ReturnedFile file(path);
    if (!file.problem().empty()) {
      result.notes.push_back(nameOf(name) + " cannot be read: " + file.problem());
      result.logUnreadable = result.logUnreadable || isLog;
      continue;
    }
    if (isLog) {
      result.log = readLogEnd(file, fileBound, result.notes);
      continue;
    }
    if (file.size() > fileBound) result.notes.push_back(connectionsCutNote(file.size(), fileBound));
    result.connections = file.read(0, static_cast<std::size_t>(std::min(file.size(), fileBound)));
  }
  return result;
}

}  // namespace DiagnosticSummary
