// For the fault tests of the Windows build: holds a file as another program might hold the log
// file. Usage: file_holder FILE RELEASE [lock]
// Opens (or creates) FILE with no sharing, or with "lock" shared but with the whole file locked,
// prints "held", and keeps it so until a file RELEASE exists (at most a minute).
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
std::wstring wide(const char* text) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring result(units > 0 ? static_cast<std::size_t>(units) : 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), units);
  result.resize(result.size() - 1);
  return result;
}
}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "lock")) return 2;
  const bool lock = argc == 4;
  const HANDLE file = CreateFileW(wide(argv[1]).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  lock ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED whole{};
  if (file == INVALID_HANDLE_VALUE ||
      (lock && !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))) {
    std::printf("failed %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  const std::wstring release = wide(argv[2]);
  for (int i = 0; i < 600 && GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(100);
  CloseHandle(file);
  return 0;
}
