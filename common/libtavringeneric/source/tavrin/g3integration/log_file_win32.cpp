#include <windows.h>

#include "tavrin/g3integration/log_file.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {
const char kByteOrderMark[] = "\xEF\xBB\xBF";
}

LogFile::LogFile(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
    DWORD written = 0;
    WriteFile(file, kByteOrderMark, 3, &written, nullptr);
  }
  SetFilePointer(file, 0, nullptr, FILE_END);
}

LogFile::~LogFile() {
  if (isOpen()) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

void LogFile::append(const std::string& bytes) {
  if (!isOpen()) return;
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  LARGE_INTEGER atEnd{};
  SetFilePointerEx(file, atEnd, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
