#include "folder_listing.h"

#include "diagnosticlog/log_texts.h"
#include "file_system.h"
#include "tavrin/error_text.h"
#include "tavrin/log.h"
#include "tavrin/path.h"

namespace DiagnosticApp {

FolderListing OfflineSyncProcessDiagnostics::getFolderListing(const std::wstring& folder) {
  FolderEntries entries = enumerateFolderEntries(TavrinDesk::joinPath(folder, L"*"));
  if (!entries.opened) {
    logFolderError(folder, entries.errorCode);
    return {};
  }
  return {std::move(entries.names), entries.partWayErrorCode};
}

void OfflineSyncProcessDiagnostics::logFolderError(const std::wstring& folder, int errorCode) {
  TavrinDesk::Log::LogStatement().begin(TavrinDesk::Log::LogLevel::Warning)
      << LogTexts::kFolderError.wideText() << folder << LogTexts::kFolderErrorSeam.wideText()
      << TavrinDesk::formatErrorText(errorCode, L"");
}

}  // namespace DiagnosticApp
