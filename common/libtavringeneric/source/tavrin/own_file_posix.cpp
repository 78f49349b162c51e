#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tavrin/own_file.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace {

// Why the open file is not the tool's own; 0 when it is.
int refusalOf(int file) {
  struct stat info {};
  if (fstat(file, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (info.st_nlink > 1) return EMLINK;
  return 0;
}

}  // namespace

OwnFile openOwnFile(const std::wstring& path, OwnFileUse use) {
  OwnFile result;
  // O_NOFOLLOW: a symbolic link fails the open with ELOOP, also one whose target is missing (it
  // is not created). O_NONBLOCK: a FIFO opens without waiting for a reader, so that it can be
  // refused. O_APPEND: each write of the log lands at the end in one step, also while other
  // processes append to the same file. No O_TRUNC: a file is emptied only once it is known.
  const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC |
                    (use == OwnFileUse::Append ? O_APPEND : 0);
  ScopedHandle<FileHandle> file(open(wideToUtf8(path).c_str(), flags, 0644));
  if (!file.valid()) {
    result.errorCode = errno;
    result.refused = errno == ELOOP;
    return result;
  }
  if (const int refusal = refusalOf(file.get()); refusal != 0) {
    result.errorCode = refusal;
    result.refused = refusal == EINVAL || refusal == EMLINK;
    return result;
  }
  const int status = fcntl(file.get(), F_GETFL);
  if (status == -1 || fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0 ||
      (use == OwnFileUse::Replace && ftruncate(file.get(), 0) != 0)) {
    result.errorCode = errno;
    return result;
  }
  result.file = std::move(file);
  return result;
}

}  // namespace TavrinDesk
