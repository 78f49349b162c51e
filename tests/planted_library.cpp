// For the library search tests: a library planted beside a program or in its current folder, under
// its own name or that of a system library. Loading it is all it takes to show that the folder was
// searched: as it is loaded it creates a file named as itself with ".loaded" added, beside itself,
// and then fails its load, so that the program goes on without it.
// It must load no library itself: it is built without the stack protector, whose start-up would
// load bcrypt.dll and crypt32.dll while the loader holds their names (the program then hangs).
#include <windows.h>

#include <array>
#include <string_view>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  constexpr std::wstring_view suffix = L".loaded";
  std::array<wchar_t, MAX_PATH + suffix.size() + 1> path{};
  DWORD length = GetModuleFileNameW(module, path.data(), MAX_PATH);
  for (const wchar_t character : suffix) path.at(length++) = character;
  const HANDLE marker = CreateFileW(path.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  return FALSE;
}
