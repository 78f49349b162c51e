// The logging core under load: many statements, and a worker destroyed with a full queue.
#include <gtest/gtest.h>

#include <cctype>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "g3log/g3log.hpp"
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

// The thread field of a line, "[", the id right-aligned in eight columns or more, "]"; empty when
// the line has none there. Which id it shows is the line format's business: here every line of
// one thread must show the same field.
std::string threadFieldOf(const std::string& line) {
  static const std::regex field(R"(^- .{23} UTC \(.{23}\) (\[ *[0-9]+\]).*)");
  std::smatch match;
  if (!std::regex_match(line, match, field) || match.length(1) < 10) return "";
  return match.str(1);
}

// True when line is one whole log line: both time stamps, then exactly the thread field, the
// 8-column level name, ": " and the message. ('9' in the shape stands for any digit.)
bool isWholeLine(const std::string& line, const std::string& tail) {
  static const std::string shape = "- 9999-99-99 99:99:99.999 UTC (9999-99-99 99:99:99.999) ";
  if (line.size() != shape.size() + tail.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool ok = shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                    : line[i] == shape[i];
    if (!ok) return false;
  }
  return line.compare(shape.size(), std::string::npos, tail) == 0;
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
  const std::string thread = threadFieldOf(lines.front());
  ASSERT_NE(thread, "") << lines.front();
  EXPECT_TRUE(isWholeLine(lines.front(), thread + "   Error: first")) << lines.front();
  for (int i = 0; i < kLoadStatements; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i) + 1];
    ASSERT_TRUE(isWholeLine(line, thread + "    Info: " + std::to_string(i))) << line;
  }
  EXPECT_TRUE(isWholeLine(lines.back(), thread + " Warning: last")) << lines.back();
}

// Passes messages to a file sink, but holds the first one until the worker's destruction has
// begun: the destruction then starts with the statements still queued.
class GatedFileSink {
 public:
  GatedFileSink(const std::wstring& folder, std::shared_future<void> gate)
      : sink_(folder, L"DiagnosticApp.log", logMaxLevel), gate_(std::move(gate)) {}

  void receiveLogMessage(g3::LogMessageMover message) {
    gate_.wait();
    sink_.receiveLogMessage(message);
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
  const std::string thread = threadFieldOf(lines.front());
  ASSERT_NE(thread, "") << lines.front();
  for (int i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    ASSERT_TRUE(isWholeLine(line, thread + " Warning: queued " + std::to_string(i))) << line;
  }
}

}  // namespace
}  // namespace Log
}  // namespace TavrinDesk
