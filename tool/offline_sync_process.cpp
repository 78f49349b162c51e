#include "offline_sync_process.h"

#include "diagnosticlog/install_folders.h"
#include "diagnosticlog/log_texts.h"
#include "file_system.h"
#include "tavrin/log.h"
#include "tavrin/path.h"

namespace DiagnosticApp {

CandidateSet installFolderCandidates(const std::wstring& programPath) {
  return {
      TavrinDesk::getParentDirectory(programPath),
      kX86BridgeFolder,
      kBridgeFolder,
      kX86DeskFolder,
      kDeskFolder,
  };
}

std::wstring selectInstallFolder(const std::wstring& programPath,
                                 const std::function<bool(const std::wstring&)>& isFileAt) {
  for (const auto& candidate : installFolderCandidates(programPath)) {
    const std::wstring marker = TavrinDesk::joinPath(candidate, kServiceProgramMarker);
    if (marker.empty() || !isFileAt(marker)) continue;
    TavrinDesk::Log::LogStatement().begin(TavrinDesk::Log::LogLevel::Info)
        << LogTexts::kPathSelected.wideText() << candidate;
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
