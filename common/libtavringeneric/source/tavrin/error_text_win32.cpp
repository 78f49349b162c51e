/*
 * Fetches Windows' own text for an error code and copies it into a string.
 */
#include <windows.h>

#include "tavrin/error_text.h"
#include "tavrin/handle_kinds_win32.h"

namespace TavrinDesk {
std::wstring getSystemErrorMessage(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // FormatMessageW allocated this buffer; owning it before the copy frees it on every path, also
  // when assign throws.
  const ScopedHandle<LocalMemory> owned(buffer);
  std::wstring message;
  if (length != 0 && owned.valid()) {
    try {
      message.assign(owned.get(), length);
    } catch (...) {
      message.clear();  // out of memory: no text rather than a failure
    }
  }
  return message;
}

}  // namespace TavrinDesk
