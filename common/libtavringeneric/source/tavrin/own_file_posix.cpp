#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tavrin/own_file.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace {

using Descriptor = ScopedHandle<FileHandle>;

// Why the open file is not the tool's own; 0 when it is.
int refusalOf(int file) {
  struct stat info {};
  if (fstat(file, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (info.st_nlink > 1) return EMLINK;
  return 0;
}

}  // namespace

OwnFile openOwnFile(const GuardedPath& path, OwnFileUse use) {
  OwnFile result;
  const auto fail = [&result](int code, bool refused) {
    result.errorCode = code;
    result.refused = refused;
    return std::move(result);
  };
  std::vector<std::string> names;
  for (const auto& name : guardedNames(path)) names.push_back(wideToUtf8(name));
  if (names.empty()) return fail(EINVAL, true);
  const std::string trusted = wideToUtf8(path.trusted);
  Descriptor folder(
      open(trusted.empty() ? "." : trusted.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return fail(errno, false);
  // Each folder below the trusted one is opened within the one before it, never through a link: a
  // link there fails with ELOOP, or with ENOTDIR as O_DIRECTORY is checked first.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    Descriptor next(
        openat(folder.get(), names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.valid()) {
      const int code = errno;
      struct stat info {};
      const bool link = fstatat(folder.get(), names[i].c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(info.st_mode);
      if (link) return fail(ELOOP, true);
      return fail(code, code == ELOOP);
    }
    folder = std::move(next);
  }
  // O_NOFOLLOW: a symbolic link fails the open with ELOOP, also one whose target is missing (it
  // is not created). O_NONBLOCK: a FIFO opens without waiting for a reader, so that it can be
  // refused. O_APPEND: each write of the log lands at the end in one step, also while other
  // processes append to the same file. No O_TRUNC: a file is emptied only once it is known.
  const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC |
                    (use == OwnFileUse::Append ? O_APPEND : 0);
  Descriptor file(openat(folder.get(), names.back().c_str(), flags, 0644));
  if (!file.valid()) {
    const int code = errno;
    return fail(code, code == ELOOP);
  }
  if (const int refusal = refusalOf(file.get()); refusal != 0)
    return fail(refusal, refusal == EINVAL || refusal == EMLINK);
  const int status = fcntl(file.get(), F_GETFL);
  if (status == -1 || fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0 ||
      (use == OwnFileUse::Replace && ftruncate(file.get(), 0) != 0))
    return fail(errno, false);
  result.file = std::move(file);
  return result;
}

}  // namespace TavrinDesk
