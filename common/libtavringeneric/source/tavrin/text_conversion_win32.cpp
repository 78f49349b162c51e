// Each result ends at its terminator, but no later than the units the call wrote: under Wine a
// sequence cut short right before the input's NUL takes the NUL with it, leaving none.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <memory>

#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace {
const int kStackUnits = 4096;
}

std::string wideToUtf8(const std::wstring& text) {
  char buffer[kStackUnits];
  const int written =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer, kStackUnits, nullptr, nullptr);
  if (written != 0) return std::string(buffer, strnlen(buffer, written));
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  auto heap = std::make_unique<char[]>(size > 0 ? size : 1);
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, heap.get(), size, nullptr, nullptr);
  return std::string(heap.get(), strnlen(heap.get(), size));
}

std::wstring utf8ToWide(const char* text) {
  wchar_t buffer[kStackUnits];
  const int written = MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, kStackUnits);
  if (written != 0) return std::wstring(buffer, wcsnlen(buffer, written));
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  auto heap = std::make_unique<wchar_t[]>(size > 0 ? size : 1);
  MultiByteToWideChar(CP_UTF8, 0, text, -1, heap.get(), size);
  return std::wstring(heap.get(), wcsnlen(heap.get(), size));
}

}  // namespace TavrinDesk
