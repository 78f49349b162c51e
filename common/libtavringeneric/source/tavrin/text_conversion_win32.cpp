// wideToUtf8 converts the units up to the first NUL, given by count. utf8ToWide converts up to
// the terminator, and its result ends there, but no later than the units the call wrote: under
// Wine a sequence cut short right before the input's NUL takes the NUL with it, leaving none.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwchar>
#include <memory>

#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace {
const int kStackUnits = 4096;
}

std::string wideToUtf8(std::wstring_view text) {
  text = text.substr(0, text.find(L'\0'));
  // A count of 0 is an invalid parameter to the call.
  if (text.empty()) return std::string();
  const int units = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
  char buffer[kStackUnits];
  const int written =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), units, buffer, kStackUnits, nullptr, nullptr);
  if (written != 0) return std::string(buffer, static_cast<std::size_t>(written));
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), units, out.data(), size, nullptr, nullptr);
  return out;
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
