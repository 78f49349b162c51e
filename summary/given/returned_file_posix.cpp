/*
 * Opens a returned file once, judges from the open descriptor whether it may be read, and serves
 * reads at given offsets from it. The constructor leaves either a reason in problem_ or a size.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "given/returned_file.h"

namespace DiagnosticSummary {

ReturnedFile::ReturnedFile(const std::filesystem::path& file)
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    : file_(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  if (!file_.valid()) {
    const int error = errno;
    exists_ = error != ENOENT;
    problem_ = error == ELOOP ? kNotFollowed : std::strerror(error);
    return;
  }
  struct stat status {};
  // Asked of the descriptor, not of the path, so that kind and size belong to the very file read()
  // uses.
  if (::fstat(static_cast<int>(file_.get()), &status) != 0) {
    problem_ = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    problem_ = S_ISDIR(status.st_mode) ? kAFolder : kNotRegular;
  } else {
    size_ = static_cast<std::uintmax_t>(status.st_size);
  }
}

std::string ReturnedFile::read(std::uintmax_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(static_cast<int>(file_.get()), bytes.data() + done, length - done,
                                static_cast<off_t>(offset + done));
    // An interrupted read is tried again; 0 is the file's end.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace DiagnosticSummary
