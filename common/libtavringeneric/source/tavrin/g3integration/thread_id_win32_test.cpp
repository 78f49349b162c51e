#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "g3log/logworker.hpp"
#include "tavrin/g3integration/log_line_parse.h"
#include "tavrin/g3integration/thread_id.h"
#include "tavrin/log.h"
#include "tavrin/log_startup.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

// The thread id of the line whose text is text, or "" when there is none.
std::string threadIdOfLine(const std::string& log, const std::string& text) {
  std::istringstream lines(log.substr(3));  // after the byte-order mark
  for (std::string line; std::getline(lines, line);) {
    const auto parts = parseLogLine(line);
    if (parts && parts->text == text) return parts->thread;
  }
  return "";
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

// The system id is noted under the std::thread::id, which winpthreads numbers on from 1 and never
// gives to a second thread of a process: so a thread started after another ended, while that
// one's lines are still queued, cannot take over its lines.
TEST(ThreadIdWin32, ThreadsStartedOneAfterAnotherShowTheirOwnIds) {
  testing::TempFolder temp;
  auto worker = g3::LogWorker::createLogWorker();
  startLogging(temp.path().wstring(), L"test.log", worker.get());
  constexpr int kThreads = 20;
  std::vector<DWORD> systemIds(kThreads);
  std::vector<std::thread::id> standardIds(kThreads);
  for (int i = 0; i < kThreads; ++i) {
    std::thread([&, i] {
      systemIds[i] = GetCurrentThreadId();
      standardIds[i] = std::this_thread::get_id();
      LogStatement().begin(LogLevel::Warning) << L"thread " << i;
    }).join();
  }
  worker.reset();

  const std::string log = testing::readFile(temp.path() / "test.log");
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(threadIdOfLine(log, "thread " + std::to_string(i)), std::to_string(systemIds[i]))
        << log;
    for (int j = 0; j < i; ++j) EXPECT_NE(standardIds[i], standardIds[j]) << i << " " << j;
  }
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
