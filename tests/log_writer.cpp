// For the tests of the shared log file: a process that logs as the tool does, into the tool's log
// file in the per-user log folder. Usage: log_writer TAG COUNT
// Logs "TAG ready", waits until a file named "go" appears in the log folder (so that several
// writers start together), logs "TAG 0" to "TAG COUNT-1", then shuts logging down.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "g3log/logworker.hpp"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

// NOLINTNEXTLINE(bugprone-exception-escape): a test program; an exception ends it as a failure
int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  const std::wstring tag = TavrinDesk::utf8ToWide(argv[1]);
  const int count = std::atoi(argv[2]);
  using TavrinDesk::Log::LogStatement;
  namespace LogLevel = TavrinDesk::Log::LogLevel;

  auto worker = g3::LogWorker::createLogWorker();
  const std::wstring folder = TavrinDesk::Log::getLogFolder();
  TavrinDesk::Log::startLogging(folder, L"DiagnosticApp.log", worker.get());
  LogStatement().begin(LogLevel::Warning) << tag << L" ready";
  const std::filesystem::path go(TavrinDesk::joinPath(folder, L"go"));
  while (!std::filesystem::exists(go)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (int i = 0; i < count; ++i) LogStatement().begin(LogLevel::Warning) << tag << L" " << i;
  worker.reset();
  return 0;
}
