#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrin/g3integration/log_file.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {
const char kByteOrderMark[] = "\xEF\xBB\xBF";
}

LogFile::LogFile(const std::wstring& path) {
  const int fd = open(wideToUtf8(path).c_str(), O_RDWR | O_CREAT, 0644);
  if (fd < 0) return;
  handle_ = fd;
  struct stat info {};
  if (fstat(fd, &info) == 0 && info.st_size == 0) {
    if (write(fd, kByteOrderMark, 3) != 3) {
      // Only lines are lost; nothing is reported.
    }
  }
  lseek(fd, 0, SEEK_END);
}

LogFile::~LogFile() {
  if (isOpen()) close(static_cast<int>(handle_));
}

void LogFile::append(const std::string& bytes) {
  if (!isOpen()) return;
  const int fd = static_cast<int>(handle_);
  lseek(fd, 0, SEEK_END);
  if (write(fd, bytes.data(), bytes.size()) < 0) {
    // A lost line is neither retried nor reported.
  }
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
