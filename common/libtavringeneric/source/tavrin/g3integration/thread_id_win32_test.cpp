#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "g3log/logworker.hpp"
#include "tavrin/g3integration/thread_id.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

// The id between the brackets of the line whose message is text, or "" when there is none.
std::string threadIdOfLine(const std::string& log, const std::string& text) {
  const std::string tail = " Warning: " + text + "\n";
  const auto end = log.find(tail);
  if (end == std::string::npos) return "";
  const auto close = log.rfind(']', end);
  const auto open = log.rfind('[', close);
  const auto digits = log.find_first_not_of(' ', open + 1);
  return log.substr(digits, close - digits);
}

// mingw's std::thread::id numbers threads 1, 2, ... in every process; the line shows the
// system's id of the thread that made the statement.
TEST(ThreadIdWin32, LineShowsTheSystemIdOfTheStatementsThread) {
  testing::TempFolder temp;
  auto worker = g3::LogWorker::createLogWorker();
  startLogging(temp.path().wstring(), L"test.log", worker.get());
  const DWORD mainId = GetCurrentThreadId();
  LogStatement().begin(LogLevel::Warning) << L"from main";
  DWORD otherId = 0;
  std::thread([&otherId] {
    otherId = GetCurrentThreadId();
    LogStatement().begin(LogLevel::Warning) << L"from another thread";
  }).join();
  worker.reset();

  const std::string log = testing::readFile(temp.path() / "test.log");
  EXPECT_EQ(threadIdOfLine(log, "from main"), std::to_string(mainId)) << log;
  EXPECT_EQ(threadIdOfLine(log, "from another thread"), std::to_string(otherId)) << log;
  EXPECT_NE(mainId, otherId);
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
