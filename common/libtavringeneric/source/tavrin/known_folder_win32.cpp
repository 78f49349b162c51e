#include <shlobj.h>
#include <windows.h>

#include "tavrin/known_folder.h"
#include "tavrin/scoped_handle.h"

namespace TavrinDesk {
namespace {
struct TaskMemory {
  using Value = wchar_t*;
  static Value none() { return nullptr; }
  static void close(Value memory) { CoTaskMemFree(memory); }
};
}  // namespace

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
