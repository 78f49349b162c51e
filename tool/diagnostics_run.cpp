#include "diagnostics_run.h"

#include <string>
#include <vector>

#include "command_interpreter.h"
#include "folder_listing.h"
#include "log_texts.h"
#include "offline_sync_process.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {
namespace LogLevel = TavrinDesk::Log::LogLevel;
using TavrinDesk::Log::LogStatement;

void logFolderListing(const std::wstring& folder) {
  const std::vector<std::wstring> names = OfflineSyncProcessDiagnostics::getFolderListing(folder);
  LogStatement().begin(LogLevel::Warning) << LogTexts::kListing.wideText() << folder
                                          << LogTexts::kListingSize.wideText() << names.size();
  for (const auto& name : names)
    LogStatement().begin(LogLevel::Warning) << LogTexts::kListing.wideText() << name;
}

}  // namespace

std::vector<std::string> networkStateCommandLines(const std::function<std::wstring()>& logFolder) {
  std::vector<std::string> lines;
  for (const auto& command : LogTexts::kNetworkCommands) {
    const std::string folder = TavrinDesk::wideToUtf8(logFolder());
    lines.push_back(std::string(command.command) + " \"" + folder + "\\" +
                    std::string(command.file) + "\"");
  }
  return lines;
}

void runNetworkStateCommands(const std::vector<std::string>& lines,
                             std::chrono::milliseconds bound) {
  for (const auto& line : lines) {
    if (runCommandLine(line, bound) == CommandEnd::Stopped) {
      LogStatement().begin(LogLevel::Warning)
          << LogTexts::kListing.wideText() << LogTexts::kCommandStopped.wideText()
          << std::chrono::duration_cast<std::chrono::seconds>(bound).count()
          << LogTexts::kCommandStoppedSeam.wideText() << TavrinDesk::utf8ToWide(line.c_str());
    }
  }
}

void logFolderListings(const std::wstring& installFolder) {
  // Only the (x86) folders are fixed: Windows puts a 32-bit client there; any other is found.
  for (const auto& folder : LogTexts::listedFolders(installFolder)) logFolderListing(folder);
}

void runOfflineSyncProcessDiagnostics() {
  logFolderListings(OfflineSyncProcess::readExeParentDirectory());
  runNetworkStateCommands(networkStateCommandLines(TavrinDesk::Log::getLogFolder), kCommandBound);
}

}  // namespace DiagnosticApp
