/*
 * Starts logging into a folder that does not exist and checks that the statement is dropped
 * without the folder being created.
 */
#include "tavrin/log_startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace {

TEST(StartLogging, MissingFolderOnlyMeansNoLines) {
  testing::TempFolder temp;
  const auto missing = temp.path() / "logs";
  auto worker = g3::LogWorker::createLogWorker();
  startLogging(missing.wstring(), L"DiagnosticApp.log", worker.get());
  LogStatement().begin(LogLevel::Error) << L"lost";
  // Destroying the worker first drains its queue, so the sink has already had the message when the
  // folder is checked.
  worker.reset();
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace Log
}  // namespace TavrinDesk
