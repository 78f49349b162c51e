/*
 * Walks the process's open descriptors through /proc, or by number without it, and adds FD_CLOEXEC
 * to those above 2, keeping their other flags.
 */
#include "child_descriptors_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "tavrin/handle_kinds_posix.h"

namespace DiagnosticApp {
namespace {

void markCloseOnExec(int fd) {
  const int flags = fcntl(fd, F_GETFD);
  if (flags != -1 && (flags & FD_CLOEXEC) == 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
}

}  // namespace

int markDescriptorsCloseOnExec() {
  const TavrinDesk::ScopedHandle<TavrinDesk::FolderStream> open(opendir("/proc/self/fd"));
  if (!open.valid()) {
    // Without /proc: every number the process may use.
    const long limit = sysconf(_SC_OPEN_MAX);
    if (limit < 0) return errno;
    for (long fd = STDERR_FILENO + 1; fd < limit; ++fd) markCloseOnExec(static_cast<int>(fd));
    return 0;
  }
  // readdir gives null at the end and on failure alike; errno stays 0 only at the end.
  errno = 0;
  while (const dirent* entry = readdir(open.get())) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd <= STDERR_FILENO) continue;
    markCloseOnExec(static_cast<int>(fd));  // the listing's own descriptor is close-on-exec
    // Clears what a failed fcntl left, which the final return would report as a readdir error.
    errno = 0;
  }
  return errno;
}

}  // namespace DiagnosticApp
