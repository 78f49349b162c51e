// The main diagnostic step: lists the client's program folders into the log and saves the
// machine's network state beside the log.
//
// Failures: system failures are logged or ignored and the run goes on; exceptions (from
// building a command line, say) reach the caller.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "command_runner.h"
#include "tavrin/own_file.h"

namespace DiagnosticApp {

void runOfflineSyncProcessDiagnostics();

// Logs the listing of each folder a run lists (log_texts.h), in its order, for the install folder
// found (empty: none).
void logFolderListings(const std::wstring& installFolder);

// The four network-state commands in the order they run, each writing into a file of the folder
// that logFolder gives when asked for that command (the run passes getGuardedLogFolder), reached
// through no link below its trusted folder.
std::vector<Command> networkStateCommands(
    const std::function<TavrinDesk::GuardedPath()>& logFolder);

// How long one network-state command may run before it is ended. netstat -a -o looks up the name
// of every address it lists, which on a machine with many connections and slow name resolution
// takes minutes; two cover that on a busy machine, and keep a run short of eight minutes.
constexpr std::chrono::minutes kCommandBound{2};

// How much one network-state command may write. netstat on a machine with thousands of
// connections writes a few MiB; a runaway one wrote about 340 MB/s until its time bound, filling
// the system drive. The reader reads as much of a file.
constexpr std::uint64_t kCommandOutputLimit = std::uint64_t{64} << 20;

}  // namespace DiagnosticApp
