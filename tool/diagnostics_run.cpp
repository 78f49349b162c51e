#include "diagnostics_run.h"

#include <string>
#include <vector>

#include "command_runner.h"
#include "diagnosticlog/log_texts.h"
#include "folder_listing.h"
#include "offline_sync_process.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {
namespace LogLevel = TavrinDesk::Log::LogLevel;
using TavrinDesk::Log::LogStatement;

// A listing that stopped part-way ends with the folder's error line, so that its size is not
// taken for the folder's whole.
void logFolderListing(const std::wstring& folder) {
  const FolderListing listing = OfflineSyncProcessDiagnostics::getFolderListing(folder);
  LogStatement().begin(LogLevel::Warning)
      << LogTexts::kListing.wideText() << folder << LogTexts::kListingSize.wideText()
      << listing.names.size();
  for (const auto& name : listing.names)
    LogStatement().begin(LogLevel::Warning) << LogTexts::kListing.wideText() << name;
  if (listing.partWayErrorCode != 0)
    OfflineSyncProcessDiagnostics::logFolderError(folder, listing.partWayErrorCode);
}

}  // namespace

std::vector<Command> networkStateCommands(
    const std::function<TavrinDesk::GuardedPath()>& logFolder) {
  std::vector<Command> commands;
  for (const auto& network : LogTexts::kNetworkCommands) {
    const TavrinDesk::GuardedPath folder = logFolder();
    const std::string path =
        TavrinDesk::wideToUtf8(TavrinDesk::wholePath(folder)) + "\\" + std::string(network.file);
    commands.push_back(
        {std::string(network.program),
         std::vector<std::string>(network.arguments.begin(), network.arguments.end()), path,
         std::string(network.command) + " \"" + path + "\"",
         TavrinDesk::wideToUtf8(folder.trusted)});
  }
  return commands;
}

void logFolderListings(const std::wstring& installFolder) {
  // Only the (x86) folders are fixed: Windows puts a 32-bit client there; any other is found.
  for (const auto& folder : LogTexts::listedFolders(installFolder)) logFolderListing(folder);
}

void runOfflineSyncProcessDiagnostics() {
  logFolderListings(OfflineSyncProcess::readExeParentDirectory());
  runCommands(networkStateCommands(TavrinDesk::Log::getGuardedLogFolder),
              {kCommandBound, kCommandOutputLimit});
}

}  // namespace DiagnosticApp
