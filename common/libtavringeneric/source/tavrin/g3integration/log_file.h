// The log file: shared with other writers, every piece of text appended at its current end.
#pragma once

#include <cstdint>
#include <string>

namespace TavrinDesk {
namespace Log {
namespace g3integration {

class LogFile {
 public:
  // Opens the file, or creates it; the folder is not created. A file that holds no bytes gets
  // the UTF-8 byte-order mark. A file that cannot be opened leaves the object without one,
  // silently.
  explicit LogFile(const std::wstring& path);
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  bool isOpen() const { return handle_ != kNoFile; }

  // One move to the current end of the file and one write; a failure loses the text, unreported.
  void append(const std::string& bytes);

 private:
  // The system's handle: a Windows HANDLE or a POSIX descriptor. Both systems' "no file"
  // values are -1.
  static constexpr std::intptr_t kNoFile = -1;
  std::intptr_t handle_ = kNoFile;
};

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
