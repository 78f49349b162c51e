#include "diagnostics_run.h"

#include <string>
#include <vector>

#include "command_interpreter.h"
#include "diagnosticlog/log_texts.h"
#include "folder_listing.h"
#include "offline_sync_process.h"
#include "tavrin/error_text.h"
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

std::wstring_view failureText(RunnerStep step) {
  switch (step) {
    case RunnerStep::CreateOutput:
      return LogTexts::kOutputNotCreated.wideText();
    case RunnerStep::RefuseOutput:
      return LogTexts::kOutputNotOwnFile.wideText();
    case RunnerStep::Start:
      return LogTexts::kCommandNotStarted.wideText();
    case RunnerStep::MakeGroup:
      return LogTexts::kJobNotMade.wideText();
    case RunnerStep::JoinGroup:
      return LogTexts::kJobNotJoined.wideText();
    case RunnerStep::Wait:
      return LogTexts::kWaitFailed.wideText();
  }
  return LogTexts::kCommandNotStarted.wideText();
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

void runNetworkStateCommands(const std::vector<std::string>& lines, const CommandLimits& limits) {
  for (const auto& line : lines) {
    const CommandRun run = runCommandLine(line, limits);
    const std::wstring command = TavrinDesk::utf8ToWide(line.c_str());
    for (const RunnerFailure& failure : run.failures) {
      LogStatement().begin(LogLevel::Warning)
          << LogTexts::kListing.wideText() << failureText(failure.step) << command
          << LogTexts::kRunnerFailureSeam.wideText()
          << TavrinDesk::formatErrorText(failure.errorCode, L"");
    }
    if (run.end == CommandEnd::StoppedAtTimeLimit) {
      LogStatement().begin(LogLevel::Warning)
          << LogTexts::kListing.wideText() << LogTexts::kCommandStopped.wideText()
          << std::chrono::duration_cast<std::chrono::seconds>(limits.time).count()
          << LogTexts::kCommandStoppedSeam.wideText() << command;
    } else if (run.end == CommandEnd::StoppedAtOutputLimit) {
      LogStatement().begin(LogLevel::Warning)
          << LogTexts::kListing.wideText() << LogTexts::kOutputCapped.wideText()
          << (limits.outputBytes >> 20) << LogTexts::kOutputCappedSeam.wideText() << command;
    }
  }
}

void logFolderListings(const std::wstring& installFolder) {
  // Only the (x86) folders are fixed: Windows puts a 32-bit client there; any other is found.
  for (const auto& folder : LogTexts::listedFolders(installFolder)) logFolderListing(folder);
}

void runOfflineSyncProcessDiagnostics() {
  logFolderListings(OfflineSyncProcess::readExeParentDirectory());
  runNetworkStateCommands(networkStateCommandLines(TavrinDesk::Log::getLogFolder),
                          {kCommandBound, kCommandOutputLimit});
}

}  // namespace DiagnosticApp
