#include "tavrin/log_startup.h"

#include <memory>
#include <utility>

#include "g3log/g3log.hpp"
#include "tavrin/g3integration/file_sink.h"
#include "tavrin/known_folder.h"
#include "tavrin/path.h"

namespace TavrinDesk {
namespace Log {

namespace {
const std::wstring& localAppDataFolder() {
  static const std::wstring folder = getLocalAppDataFolder();
  return folder;
}
}  // namespace

std::wstring getUserDataFolder() { return joinPath(localAppDataFolder(), kUserDataFolderName); }

std::wstring getUserDataSubfolder(const std::wstring& name) {
  return joinPath(getUserDataFolder(), name);
}

std::wstring getLogFolder() { return wholePath(getGuardedLogFolder()); }

GuardedPath getGuardedLogFolder() {
  return {localAppDataFolder(), joinPath(kUserDataFolderName, kLogFolderName)};
}

void startLogging(const GuardedPath& folder, const std::wstring& fileName, g3::LogWorker* worker) {
  auto sink = std::make_unique<g3integration::FileSink>(folder, fileName, logMaxLevel);
  // The worker owns the sink; the handle only refers to it, and nothing here talks to the sink
  // again, so it is not kept.
  worker->addSink(std::move(sink), &g3integration::FileSink::receiveLogMessage);
  // The sink is in place before the first message can arrive.
  g3::initializeLogging(worker);
}

}  // namespace Log
}  // namespace TavrinDesk
