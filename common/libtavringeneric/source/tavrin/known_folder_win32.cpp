#include <shlobj.h>
#include <windows.h>

#include <memory>

#include "tavrin/known_folder.h"

namespace TavrinDesk {
namespace {
struct TaskMemoryDeleter {
  void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};
}  // namespace

std::wstring getLocalAppDataFolder() {
  wchar_t* path = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path);
  // The shell may hand out a buffer even when it fails; it is freed either way.
  const std::unique_ptr<wchar_t, TaskMemoryDeleter> owned(path);
  if (result != S_OK || owned == nullptr) return std::wstring();
  return std::wstring(owned.get());
}

}  // namespace TavrinDesk
