#include "tavrin/log_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tavrin/known_folder.h"
#include "tavrin/path.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(StartLogging, EveryStatementUpToTheWorkersEndIsInTheFile) {
  testing::TempFolder temp;
  auto worker = g3::LogWorker::createLogWorker();
  startLogging(temp.path().wstring(), L"DiagnosticApp.log", worker.get());
  const int count = 100000;
  LogStatement().begin(LogLevel::Error) << L"first";
  LogStatement().begin(LogLevel::Debug) << L"not written";
  for (int i = 0; i < count; ++i) LogStatement().begin(LogLevel::Info) << i;
  LogStatement().begin(LogLevel::Warning) << L"last";
  worker.reset();

  const std::string content = testing::readFile(temp.path() / "DiagnosticApp.log");
  ASSERT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_EQ(content.back(), '\n');
  const auto lines = splitLines(content.substr(3));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(count) + 2);

  std::ostringstream thread;
  thread << std::this_thread::get_id();
  const std::string id = thread.str();
  const std::string idField = "[" + std::string(id.size() < 8 ? 8 - id.size() : 0, ' ') + id + "]";
  EXPECT_NE(lines.front().find(idField + "   Error: first"), std::string::npos) << lines.front();
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(endsWith(lines[i + 1], "]    Info: " + std::to_string(i))) << lines[i + 1];
  }
  EXPECT_TRUE(endsWith(lines.back(), "] Warning: last")) << lines.back();
}

TEST(StartLogging, MissingFolderOnlyMeansNoLines) {
  testing::TempFolder temp;
  const auto missing = temp.path() / "logs";
  auto worker = g3::LogWorker::createLogWorker();
  startLogging(missing.wstring(), L"DiagnosticApp.log", worker.get());
  LogStatement().begin(LogLevel::Error) << L"lost";
  worker.reset();
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(UserDataFolder, IsTheDataFolderOfTheLocalApplicationDataFolder) {
  const std::wstring folder = getUserDataFolder();
  EXPECT_EQ(folder, joinPath(getLocalAppDataFolder(), L"TavrinDesk"));
  EXPECT_EQ(getUserDataSubfolder(L"cache"), folder + insertedPathSeparator() + L"cache");
  EXPECT_EQ(getLogFolder(), folder + insertedPathSeparator() + L"logs");
}

TEST(UserDataFolder, ConcurrentCallsAgree) {
  std::vector<std::wstring> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&result] { result = getUserDataFolder(); });
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_EQ(result, results.front());
  EXPECT_FALSE(results.front().empty());
}

}  // namespace
}  // namespace Log
}  // namespace TavrinDesk
