#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_system.h"
#include "tavrin/handle_kinds_posix.h"
#include "tavrin/path_posix.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

std::string systemPath(const std::wstring& path) {
  return TavrinDesk::toPosixPath(TavrinDesk::wideToUtf8(path));
}

}  // namespace

std::optional<std::wstring> getProgramPath() {
  char buffer[4096];
  // readlink writes no terminator, so one byte is held back for it; a path longer than 4095 bytes
  // is cut there.
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return std::nullopt;
  buffer[length] = '\0';
  return TavrinDesk::utf8ToWide(buffer);
}

bool isFile(const std::wstring& path) {
  // stat follows links: a link to a file counts as a file, a dangling one does not.
  struct stat status {};
  return stat(systemPath(path).c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

FolderEntries enumerateFolderEntries(const std::wstring& pattern) {
  // The pattern's trailing "*" stands for the whole folder; "*" alone is the current folder.
  std::wstring folder = pattern;
  if (!folder.empty() && folder.back() == L'*') folder.pop_back();
  if (folder.empty()) folder = L".";
  const std::string path = systemPath(folder);

  FolderEntries result;
  const TavrinDesk::ScopedHandle<TavrinDesk::FolderStream> dir(opendir(path.c_str()));
  if (!dir.valid()) {
    result.errorCode = errno;
    return result;
  }
  result.opened = true;
  for (;;) {
    errno = 0;  // readdir's end leaves it, its failure sets it
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      result.partWayErrorCode = errno;
      return result;
    }
    result.names.push_back(TavrinDesk::utf8ToWide(entry->d_name));
  }
}

}  // namespace DiagnosticApp
