#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"
#include "testing/command_runner_test_programs.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;
using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;
using testing::kAmpleLimits;

Command into(const testing::ProgramCall& call, const fs::path& file) {
  return testing::commandInto(call, TavrinDesk::testing::utf8Text(file));
}

// The program gets the three standard descriptors and no other: an inheritable descriptor of the
// tool (here 5, as a leak was once seen) does not reach it. ls lists its own descriptors, among
// them the one it reads the listing through, the lowest free: 3.
TEST(CommandRunnerPosix, ProgramGetsNoDescriptorBeyondTheStandardOnes) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(dup2(pipeEnds[1], 5), 5);
  ASSERT_EQ(fcntl(5, F_GETFD) & FD_CLOEXEC, 0);  // inheritable
  TempFolder temporary;
  const fs::path output = temporary.path() / "fds.log";
  runCommand(into({"ls", {"/proc/self/fd"}}, output), kAmpleLimits);
  close(5);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_EQ(readFile(output), "0\n1\n2\n3\n");
}

// A symbolic link in place of the log folder below the trusted one: the command does not run and
// the file of that name where the link leads keeps what it held; a missing log folder is no
// refusal but a file that cannot be created.
TEST(CommandRunnerPosix, ALinkedFolderBelowTheTrustedOneIsRefused) {
  TempFolder temporary;
  const fs::path elsewhere = temporary.path() / "elsewhere";
  fs::create_directories(elsewhere);
  TavrinDesk::testing::writeFile(elsewhere / "netstat1.log", "earlier");
  fs::create_directories(temporary.path() / "TavrinDesk");
  struct Case {
    const char* name;
    bool linked;
    RunnerStep step;
    int code;
  };
  for (const Case& c : {Case{"a link", true, RunnerStep::RefuseOutput, ELOOP},
                        Case{"missing", false, RunnerStep::CreateOutput, ENOENT}}) {
    fs::remove_all(temporary.path() / "TavrinDesk" / "logs");
    if (c.linked) fs::create_directory_symlink(elsewhere, temporary.path() / "TavrinDesk" / "logs");
    Command command = into(testing::printHi(), temporary.path() / "TavrinDesk/logs/netstat1.log");
    command.trustedFolder = TavrinDesk::testing::utf8Text(temporary.path());
    const CommandRun run = runCommand(command, kAmpleLimits);
    EXPECT_EQ(run.failures, (std::vector<RunnerFailure>{{c.step, c.code}})) << c.name;
    EXPECT_EQ(readFile(elsewhere / "netstat1.log"), "earlier") << c.name;
  }
}

// The program starts in the folder it was found in, as on Windows in the system folder, not in
// the tool's current folder.
TEST(CommandRunnerPosix, ProgramStartsInItsOwnFolder) {
  TempFolder programs;
  const fs::path folder = fs::canonical(programs.path());
  fs::create_symlink("/bin/pwd", folder / "pwd");
  const char* const original = std::getenv("PATH");
  const std::string path = original != nullptr ? original : "";
  setenv("PATH", folder.c_str(), 1);
  TempFolder temporary;
  const fs::path output = temporary.path() / "pwd.log";
  runCommand(into({"pwd", {"-P"}}, output), kAmpleLimits);
  if (original != nullptr) {
    setenv("PATH", path.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  EXPECT_EQ(readFile(output), folder.string() + "\n");
}

// What a command started is ended with it: a child it left behind when it ended in time, and a
// descendant that left the command's process group and session (setsid), when the command ended
// or was ended at its bound. The script starts the descendant, waits until it has written its
// process id, then ends or runs on.
TEST(CommandRunnerPosix, WhatTheCommandStartedIsEndedWithIt) {
  struct Case {
    const char* name;
    const char* starter;  // how the script starts the descendant
    const char* then;     // what the script does once it has
    std::chrono::milliseconds time;
    CommandEnd end;
  };
  const Case cases[] = {
      {"a child left behind", "", "exit 0", std::chrono::minutes(1), CommandEnd::Done},
      {"a setsid child left behind", "setsid", "exit 0", std::chrono::minutes(1), CommandEnd::Done},
      {"a setsid child at the bound", "setsid", "exec sleep 600", std::chrono::seconds(2),
       CommandEnd::StoppedAtTimeLimit},
  };
  for (const auto& c : cases) {
    TempFolder temporary;
    const fs::path script = temporary.path() / "starter.sh";
    const fs::path pidFile = temporary.path() / "descendant.pid";
    TavrinDesk::testing::writeFile(
        script,
        std::string(c.starter) + " sh -c 'echo $$ > \"$0\"; exec sleep 600' \"$1\" &\n" +
            "i=0; while [ ! -s \"$1\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n" +
            c.then + "\n");
    const CommandRun run =
        runCommand(into({"sh", {script.string(), pidFile.string()}}, temporary.path() / "out.log"),
                   {c.time, kAmpleLimits.outputBytes});
    EXPECT_EQ(run.end, c.end) << c.name;
    EXPECT_TRUE(run.failures.empty()) << c.name;
    const std::string pid = readFile(pidFile);
    ASSERT_FALSE(pid.empty()) << c.name;
    const pid_t descendant = std::stoi(pid);
    const bool gone = kill(descendant, 0) == -1 && errno == ESRCH;
    if (!gone) kill(descendant, SIGKILL);
    EXPECT_TRUE(gone) << c.name << ": process " << descendant << " outlived its command";
  }
}

}  // namespace
}  // namespace DiagnosticApp
