// cmd looks for a program in the current folder before PATH (and Wine's cmd ignores
// NoDefaultCurrentDirectoryInExePath), so the commands run with the system folder as the current
// folder, which a user cannot plant programs in. The previous folder is restored afterwards.
#include <windows.h>

#include <cstdlib>

#include "command_interpreter.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

std::wstring currentDirectory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::wstring();
  std::wstring path(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, path.data());
  path.resize(length < size ? length : 0);
  return path;
}

std::wstring systemDirectory() {
  wchar_t path[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(path, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::wstring& folder) : previous_(currentDirectory()) {
    changed_ = !folder.empty() && !previous_.empty() && SetCurrentDirectoryW(folder.c_str());
  }
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
  ~ScopedCurrentDirectory() {
    if (changed_) SetCurrentDirectoryW(previous_.c_str());
  }
  bool changed() const { return changed_; }

 private:
  std::wstring previous_;
  bool changed_ = false;
};

bool isAbsolute(const std::wstring& path) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (!path.empty() && separator(path[0])) return true;  // rooted or UNC
  return path.size() >= 3 && path[1] == L':' && separator(path[2]);
}

}  // namespace

std::wstring absoluteFolder(const std::wstring& folder) {
  if (folder.empty() || isAbsolute(folder)) return folder;
  const DWORD size = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (size == 0) return folder;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(folder.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return folder;
  full.resize(length);
  return full;
}

void runCommandLines(const std::vector<std::string>& commandLines) {
  ScopedCurrentDirectory inSystemFolder(systemDirectory());
  if (!inSystemFolder.changed()) return;  // never run them where a planted program could win
  for (const auto& line : commandLines) {
    // The C runtime's narrow system() reads the ANSI code page; the lines are UTF-8.
    _wsystem(TavrinDesk::utf8ToWide(line.c_str()).c_str());
  }
}

}  // namespace DiagnosticApp
