#include <shlobj.h>
#include <windows.h>

#include "tavrin/handle_kinds_win32.h"
#include "tavrin/known_folder.h"

namespace TavrinDesk {
std::wstring getLocalAppDataFolder() {
  wchar_t* path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
  // The shell may hand out a buffer even when it fails; it is freed either way.
  const ScopedHandle<TaskMemory> owned(path);
  if (result != S_OK || !owned.valid()) return std::wstring();
  return std::wstring(owned.get());
}

}  // namespace TavrinDesk
