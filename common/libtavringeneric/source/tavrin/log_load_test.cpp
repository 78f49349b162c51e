// The logging core under load: many statements, and a worker destroyed with a full queue.
#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "g3log/g3log.hpp"
#include "tavrin/g3integration/file_sink.h"
#include "tavrin/g3integration/log_line_parse.h"
#include "tavrin/log_startup.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace {

// A million where the build runs at full speed, fewer under the sanitizers and under Wine (set
// by the build).
constexpr int kLoadStatements = DIAGNOSTICAPP_LOAD_STATEMENTS;

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// True when line is one whole log line of the thread, at the level, with the text.
::testing::AssertionResult isLine(const std::string& line, const std::string& thread,
                                  const std::string& level, const std::string& text) {
  const auto parts = g3integration::parseLogLine(line);
  if (!parts) return ::testing::AssertionFailure() << "not a log line: " << line;
  if (parts->thread != thread || parts->level != level || parts->text != text)
    return ::testing::AssertionFailure()
           << "expected thread " << thread << ", " << level << ", " << text << ": " << line;
  return ::testing::AssertionSuccess();
}

// The thread id of a line, which every line of one thread shows alike (which id that is, is the
// line format's business).
std::string threadOf(const std::string& line) {
  const auto parts = g3integration::parseLogLine(line);
  return parts ? parts->thread : "";
}

std::string readLog(const testing::TempFolder& temp) {
  return testing::readFile(temp.path() / "DiagnosticApp.log");
}

TEST(LogLoad, EveryStatementBecomesOneWholeLineInOrder) {
  testing::TempFolder temp;
  auto worker = g3::LogWorker::createLogWorker();
  startLogging(temp.path().wstring(), L"DiagnosticApp.log", worker.get());
  LogStatement().begin(LogLevel::Error) << L"first";
  LogStatement().begin(LogLevel::Debug) << L"not written";
  for (int i = 0; i < kLoadStatements; ++i) LogStatement().begin(LogLevel::Info) << i;
  LogStatement().begin(LogLevel::Warning) << L"last";
  worker.reset();

  const std::string content = readLog(temp);
  ASSERT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_EQ(content.back(), '\n');
  const auto lines = splitLines(content.substr(3));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLoadStatements) + 2);
  const std::string thread = threadOf(lines.front());
  ASSERT_NE(thread, "") << lines.front();
  EXPECT_TRUE(isLine(lines.front(), thread, "Error", "first"));
  for (int i = 0; i < kLoadStatements; ++i) {
    ASSERT_TRUE(isLine(lines[static_cast<std::size_t>(i) + 1], thread, "Info", std::to_string(i)));
  }
  EXPECT_TRUE(isLine(lines.back(), thread, "Warning", "last"));
}

// Passes messages to a file sink, but holds the first one until the worker's destruction has
// begun: the destruction then starts with the statements still queued.
class GatedFileSink {
 public:
  GatedFileSink(const std::wstring& folder, std::shared_future<void> gate)
      : sink_(folder, L"DiagnosticApp.log", logMaxLevel), gate_(std::move(gate)) {}

  void receiveLogMessage(g3::LogMessageMover message) {
    gate_.wait();
    sink_.receiveLogMessage(std::move(message));
  }

 private:
  g3integration::FileSink sink_;
  std::shared_future<void> gate_;
};

TEST(LogLoad, WorkerDestroyedWithStatementsQueuedLosesNone) {
  testing::TempFolder temp;
  std::promise<void> open;
  auto worker = g3::LogWorker::createLogWorker();
  worker->addSink(std::make_unique<GatedFileSink>(temp.path().wstring(), open.get_future().share()),
                  &GatedFileSink::receiveLogMessage);
  g3::initializeLogging(worker.get());
  const int count = 10000;
  for (int i = 0; i < count; ++i) LogStatement().begin(LogLevel::Warning) << L"queued " << i;

  // The destruction first detaches the worker from the statements; then the gate opens.
  std::thread opener([&open] {
    while (g3::internal::isLoggingInitialized()) std::this_thread::yield();
    open.set_value();
  });
  worker.reset();
  opener.join();

  const auto lines = splitLines(readLog(temp).substr(3));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
  const std::string thread = threadOf(lines.front());
  ASSERT_NE(thread, "") << lines.front();
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(isLine(lines[static_cast<std::size_t>(i)], thread, "Warning",
                       "queued " + std::to_string(i)));
  }
}

}  // namespace
}  // namespace Log
}  // namespace TavrinDesk
