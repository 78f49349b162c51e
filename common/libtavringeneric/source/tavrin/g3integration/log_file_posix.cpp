#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "tavrin/g3integration/log_file.h"
#include "tavrin/own_file.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {
// Held while the file's size is read and the mark written, so that of several processes opening
// a new file at once only one writes the mark. Without lock support, or after waiting
// kLogFileLockWait for it, the file is used unlocked, and mayWait turns false.
class FileLock {
 public:
  FileLock(int fd, bool& mayWait) : fd_(fd) {
    const auto deadline = std::chrono::steady_clock::now() + kLogFileLockWait;
    while (!(locked_ = flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK && mayWait) {
      if (std::chrono::steady_clock::now() >= deadline) mayWait = false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() {
    if (locked_) flock(fd_, LOCK_UN);
  }

 private:
  int fd_;
  bool locked_ = false;
};
}  // namespace

FileHandle::Value LogFile::openFile(const GuardedPath& path) {
  // Opened for appending: each write lands at the end of the file in one step, also while other
  // processes append to the same file; a separate move to the end and write would let them
  // overwrite each other's lines.
  return openOwnFile(path, OwnFileUse::Append).file.release();
}

LogFile::LogFile(const GuardedPath& path) : file_(openFile(path)) {
  if (!isOpen()) return;
  const int fd = file_.get();
  const FileLock lock(fd, mayWaitForLock_);
  struct stat info {};
  if (fstat(fd, &info) == 0 && info.st_size == 0) {
    if (write(fd, kByteOrderMark, 3) != 3) {
      // Only lines are lost; nothing is reported.
    }
  }
}

void LogFile::append(const std::string& bytes) {
  if (!isOpen()) return;
  if (write(file_.get(), bytes.data(), bytes.size()) < 0) {
    // A lost line is neither retried nor reported.
  }
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
