#include <windows.h>

#include <thread>

#include "tavrin/g3integration/log_file.h"
#include "tavrin/own_file.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {
// Other processes may append to the same file. A move to the end followed by a write is two
// steps, so two writers could aim at the same end and overwrite each other's lines; every writer
// therefore holds a lock on one byte far beyond any real end of the file from the move to the end
// until its write is done. Without lock support, or after waiting kLogFileLockWait for it, the
// file is used unlocked; after such a wait mayWait turns false and later locks are only tried.
class AppendLock {
 public:
  AppendLock(HANDLE file, bool& mayWait) : file_(file) {
    region_.Offset = 0xFFFFFFFE;
    region_.OffsetHigh = 0x7FFFFFFF;
    const auto deadline = std::chrono::steady_clock::now() + kLogFileLockWait;
    for (int attempt = 0;; ++attempt) {
      locked_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                           &region_) != 0;
      if (locked_ || GetLastError() != ERROR_LOCK_VIOLATION || !mayWait) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        mayWait = false;
        break;
      }
      // Another writer's lock lasts one write: yield first, then sleep.
      if (attempt < 16) {
        std::this_thread::yield();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  AppendLock(const AppendLock&) = delete;
  AppendLock& operator=(const AppendLock&) = delete;
  ~AppendLock() {
    if (locked_) UnlockFileEx(file_, 0, 1, 0, &region_);
  }

 private:
  HANDLE file_;
  OVERLAPPED region_{};
  bool locked_ = false;
};
}  // namespace

FileHandle::Value LogFile::openFile(const GuardedPath& path) {
  return openOwnFile(path, OwnFileUse::Append).file.release();
}

LogFile::LogFile(const GuardedPath& path) : file_(openFile(path)) {
  if (!isOpen()) return;
  const HANDLE file = file_.get();
  const AppendLock lock(
      file, mayWaitForLock_);  // of several processes opening a new file, one writes the mark
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
    DWORD written = 0;
    WriteFile(file, kByteOrderMark, 3, &written, nullptr);
  }
  SetFilePointer(file, 0, nullptr, FILE_END);
}

void LogFile::append(const std::string& bytes) {
  if (!isOpen()) return;
  const HANDLE file = file_.get();
  const AppendLock lock(file, mayWaitForLock_);
  LARGE_INTEGER atEnd{};
  SetFilePointerEx(file, atEnd, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
