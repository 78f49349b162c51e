#include <windows.h>

#include <memory>

#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace {
const int kStackUnits = 4096;
}

std::string wideToUtf8(const std::wstring& text) {
  char buffer[kStackUnits];
  if (WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, kStackUnits, nullptr, nullptr) != 0)
    return std::string(buffer);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  auto heap = std::make_unique<char[]>(size > 0 ? size : 1);
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, heap.get(), size, nullptr, nullptr);
  return std::string(heap.get(), strnlen(heap.get(), size));
}

std::wstring utf8ToWide(const char* text) {
  wchar_t buffer[kStackUnits];
  if (MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, kStackUnits) != 0)
    return std::wstring(buffer);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  auto heap = std::make_unique<wchar_t[]>(size > 0 ? size : 1);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, heap.get(), size);
  return std::wstring(heap.get(), wcsnlen(heap.get(), size));
}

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
