#include "offline_sync_process.h"

#include "file_system.h"
#include "tavrin/log.h"
#include "tavrin/path.h"

namespace DiagnosticApp {

const std::wstring serviceProgramMarker = L"DesktopSync\\TavrinSyncService.exe";

CandidateSet installFolderCandidates(const std::wstring& programPath) {
  return {
      TavrinDesk::getParentDirectory(programPath), L"C:\\Program Files (x86)\\Tavrin Bridge",
      L"C:\\Program Files\\Tavrin Bridge",         L"C:\\Program Files (x86)\\Tavrin Desk",
      L"C:\\Program Files\\Tavrin Desk",
  };
}

std::wstring selectInstallFolder(const std::wstring& programPath,
                                 const std::function<bool(const std::wstring&)>& isFileAt) {
  for (const auto& candidate : installFolderCandidates(programPath)) {
    const std::wstring marker = TavrinDesk::joinPath(candidate, serviceProgramMarker);
    if (marker.empty() || !isFileAt(marker)) continue;
    TavrinDesk::Log::LogStatement().begin(TavrinDesk::Log::LogLevel::Info)
        << L"OfflineSyncProcess::readExeParentDirectory path selected: " << candidate;
    return candidate;
  }
  return std::wstring();
}

std::wstring OfflineSyncProcess::readExeParentDirectory() {
  const auto programPath = getProgramPath();
  if (!programPath) return std::wstring();
  return selectInstallFolder(*programPath, isFile);
}

}  // namespace DiagnosticApp
