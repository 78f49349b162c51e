#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "file_system.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "testing/command_runner_test_programs.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;
using TavrinDesk::testing::utf8Text;
using testing::kAmpleLimits;

// The program gets the three standard handles and no other inheritable handle of the tool. The
// test makes the write end of a pipe inheritable and names its value to a program (built beside
// this test) that cmd starts; cmd hands on what it inherited. What that program writes into the
// handle would arrive at the pipe's read end.
TEST(CommandRunnerWindows, ProgramGetsNoHandleBeyondTheStandardOnes) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
  ASSERT_TRUE(SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0));

  const auto self = getProgramPath();
  ASSERT_TRUE(self.has_value());
  const fs::path writer = fs::path(*self).parent_path() / "inherited_handle_writer.exe";
  ASSERT_TRUE(fs::exists(writer));
  TavrinDesk::testing::TempFolder temporary;
  const fs::path output = temporary.path() / "out.log";
  runCommand(testing::commandInto({"cmd",
                                   {"/c", utf8Text(writer),
                                    std::to_string(reinterpret_cast<std::uintptr_t>(writeEnd))}},
                                  utf8Text(output)),
             kAmpleLimits);

  EXPECT_EQ(TavrinDesk::testing::readFile(output), "ran");
  DWORD available = 0;  // while the test holds the write end, the pipe stays open
  EXPECT_TRUE(PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr));
  EXPECT_EQ(available, 0u) << "the program got the pipe's write end";
  CloseHandle(writeEnd);
  CloseHandle(readEnd);
}

// The program starts in the system folder, not in the tool's current folder (usually Downloads).
// Another program of the user may create pipes first under any name it guesses: here the names
// the tool once gave its output pipes, its process id and a count. The commands still run, and
// their output reaches their files, not a squatter.
TEST(CommandRunnerWindows, PipesCreatedUnderGuessedNamesDoNotStopTheCommands) {
  std::vector<HANDLE> squatted;
  for (int count = 0; count <= 1024; ++count) {
    const std::wstring name = L"\\\\.\\pipe\\DiagnosticApp-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(count);
    const HANDLE pipe =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                         PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << count;
    squatted.push_back(pipe);
  }
  TavrinDesk::testing::TempFolder temporary;
  for (const char* file : {"netstat1.log", "netstat2.log"}) {
    const fs::path output = temporary.path() / file;
    const CommandRun run =
        runCommand(testing::commandInto(testing::printHi(), utf8Text(output)), kAmpleLimits);
    EXPECT_TRUE(run.failures.empty()) << file;
    EXPECT_EQ(TavrinDesk::testing::readFile(output), testing::kPrintedHi) << file;
  }
  for (const HANDLE pipe : squatted) CloseHandle(pipe);
}

TEST(CommandRunnerWindows, ProgramStartsInTheSystemFolder) {
  wchar_t system[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH + 1);
  ASSERT_GT(length, 0u);
  TavrinDesk::testing::TempFolder temporary;
  const fs::path output = temporary.path() / "cd.log";
  runCommand(testing::commandInto({"cmd", {"/c", "cd"}}, utf8Text(output)), kAmpleLimits);
  EXPECT_EQ(TavrinDesk::testing::readFile(output),
            utf8Text(fs::path(std::wstring(system, length))) + "\r\n");
}

}  // namespace
}  // namespace DiagnosticApp
