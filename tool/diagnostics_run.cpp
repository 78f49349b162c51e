#include "diagnostics_run.h"

#include <boost/format.hpp>
#include <string>
#include <vector>

#include "candidate_set.h"
#include "command_interpreter.h"
#include "folder_listing.h"
#include "install_folders.h"
#include "offline_sync_process.h"
#include "stopped_command_text.h"
#include "tavrin/error_text.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {
namespace LogLevel = TavrinDesk::Log::LogLevel;
using TavrinDesk::Log::LogStatement;

const wchar_t kLogPrefix[] = L"runOfflineSyncProcessDiagnostics: ";

// Each fills one "%s" with the log folder; the fourth has no blank before ">" on purpose.
const char* const kCommandTemplates[] = {
    "netstat.exe -r > \"%s\\netstat1.log\"",
    "netstat.exe -a -o > \"%s\\netstat2.log\"",
    "netsh firewall show state > \"%s\\netstat3.log\"",
    "netsh firewall show config> \"%s\\netstat4.log\"",
};

void logFolderListing(const std::wstring& candidate) {
  const std::wstring folder = TavrinDesk::joinPath(candidate, L"DesktopSync");
  const std::vector<std::wstring> names = OfflineSyncProcessDiagnostics::getFolderListing(folder);
  LogStatement().begin(LogLevel::Warning)
      << kLogPrefix << folder << L" listing size:" << names.size();
  for (const auto& name : names) LogStatement().begin(LogLevel::Warning) << kLogPrefix << name;
}

const wchar_t* failureText(RunnerStep step) {
  switch (step) {
    case RunnerStep::CreateOutput:
      return kOutputNotCreated;
    case RunnerStep::Start:
      return kCommandNotStarted;
    case RunnerStep::MakeGroup:
      return kJobNotMade;
    case RunnerStep::JoinGroup:
      return kJobNotJoined;
    case RunnerStep::Wait:
      return kWaitFailed;
  }
  return kCommandNotStarted;
}

}  // namespace

std::vector<std::string> networkStateCommandLines(const std::function<std::wstring()>& logFolder) {
  std::vector<std::string> lines;
  for (const char* commandTemplate : kCommandTemplates) {
    const std::string folder = TavrinDesk::wideToUtf8(logFolder());
    lines.push_back((boost::format(commandTemplate) % folder).str());
  }
  return lines;
}

void runNetworkStateCommands(const std::vector<std::string>& lines, const CommandLimits& limits) {
  for (const auto& line : lines) {
    const CommandRun run = runCommandLine(line, limits);
    const std::wstring command = TavrinDesk::utf8ToWide(line.c_str());
    for (const RunnerFailure& failure : run.failures) {
      LogStatement().begin(LogLevel::Warning)
          << kLogPrefix << failureText(failure.step) << command << kRunnerFailureSeam
          << TavrinDesk::formatErrorText(failure.errorCode, L"");
    }
    if (run.end == CommandEnd::StoppedAtTimeLimit) {
      LogStatement().begin(LogLevel::Warning)
          << kLogPrefix << kCommandStopped
          << std::chrono::duration_cast<std::chrono::seconds>(limits.time).count()
          << kCommandStoppedSeam << command;
    } else if (run.end == CommandEnd::StoppedAtOutputLimit) {
      LogStatement().begin(LogLevel::Warning)
          << kLogPrefix << kOutputCapped << (limits.outputBytes >> 20) << kOutputCappedSeam
          << command;
    }
  }
}

void runOfflineSyncProcessDiagnostics() {
  // Only the (x86) folders are fixed: Windows puts a 32-bit client there; any other is found.
  // With a trailing backslash they stay candidates of their own even where the install folder
  // (which has none) names the same folder.
  const CandidateSet candidates = {
      OfflineSyncProcess::readExeParentDirectory(),
      std::wstring(kX86DeskFolder) + L"\\",
      std::wstring(kX86BridgeFolder) + L"\\",
  };
  for (const auto& candidate : candidates) logFolderListing(candidate);
  runNetworkStateCommands(networkStateCommandLines(TavrinDesk::Log::getLogFolder),
                          {kCommandBound, kCommandOutputLimit});
}

}  // namespace DiagnosticApp
