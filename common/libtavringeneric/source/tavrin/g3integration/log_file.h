// The log file: shared with other writers, every piece of text appended at its current end.
// Failures: reports nothing; a file that cannot be opened, or a lost write, shows as missing lines.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "tavrin/handle_kinds.h"
#include "tavrin/own_file.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// Writers of one file take a lock where appending at the end needs more than one step (see the
// implementations). None waits longer than this for another to let go, and once a wait has run
// out, that LogFile no longer waits at all. The writer then goes ahead without the lock.
constexpr std::chrono::milliseconds kLogFileLockWait{500};

// What a new log file starts with: the UTF-8 byte-order mark, three bytes.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

class LogFile {
 public:
  // Opens the file, or creates it; the folder is not created. A file that holds no bytes gets
  // the UTF-8 byte-order mark. A file that cannot be opened, or that is not a plain file of the
  // tool's own (a link as it or as a folder below path's trusted one, see own_file.h), leaves the
  // object without one.
  explicit LogFile(const GuardedPath& path);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool isOpen() const { return file_.valid(); }

  // Writes the text at the current end of the file with one write, as one step also against other
  // processes appending to the same file; a failure loses the text.
  void append(const std::string& bytes);

 private:
  static FileHandle::Value openFile(const GuardedPath& path);  // none when it cannot be opened

  ScopedHandle<FileHandle> file_;
  bool mayWaitForLock_ = true;  // false once a wait for the lock has run out
};

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
