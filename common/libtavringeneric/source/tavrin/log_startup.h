// The client's per-user folders, and the start of logging into the log file.
// Failures: none reported; without a data folder the paths turn relative, without logs no lines.
#pragma once

#include <string>

#include "g3log/logworker.hpp"
#include "tavrin/log.h"
#include "tavrin/own_file.h"

namespace TavrinDesk {
namespace Log {

// The most detailed level written to the log file: Error, Warning and Info, never Debug.
constexpr int logMaxLevel = LogLevel::Info;

// The user data folder's name below the local application data folder, and its logs folder's.
inline constexpr wchar_t kUserDataFolderName[] = L"TavrinDesk";
inline constexpr wchar_t kLogFolderName[] = L"logs";

// The local application data folder joined with "TavrinDesk". The system is asked once per
// process, even when it failed (then the result is the relative path "TavrinDesk"); concurrent
// first calls wait for that one answer.
std::wstring getUserDataFolder();

std::wstring getUserDataSubfolder(const std::wstring& name);

// The "logs" folder of the user data folder. Nothing here creates it.
std::wstring getLogFolder();

// The same folder as the tool's files are opened in it: "TavrinDesk\logs" below the local
// application data folder, neither of the two reached through a link (when the system gives no
// local application data folder, below the current folder).
GuardedPath getGuardedLogFolder();

// Adds a sink for the file fileName in folder to the worker and makes the worker the process's
// active logger. The file is opened at once; a missing folder, or a link in place of it or of a
// folder below its trusted one, only means no lines. Called once, before any statement is made.
void startLogging(const GuardedPath& folder, const std::wstring& fileName, g3::LogWorker* worker);

}  // namespace Log
}  // namespace TavrinDesk
