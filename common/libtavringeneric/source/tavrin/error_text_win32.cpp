#include <windows.h>

#include "tavrin/error_text.h"

namespace TavrinDesk {

std::wstring getSystemErrorMessage(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message;
  if (length != 0 && buffer != nullptr) {
    try {
      message.assign(buffer, length);
    } catch (...) {
      message.clear();  // out of memory: no text rather than a failure
    }
  }
  LocalFree(buffer);
  return message;
}

}  // namespace TavrinDesk
