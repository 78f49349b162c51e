#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command_interpreter.h"
#include "tavrin/testing/temp_folder.h"
#include "tavrin/testing/utf8_path.h"

namespace DiagnosticApp {
namespace {

namespace fs = std::filesystem;
using TavrinDesk::testing::readFile;
using TavrinDesk::testing::TempFolder;

constexpr std::chrono::minutes kAmpleBound{5};

std::string redirected(const std::string& command, const fs::path& file) {
  return command + " > \"" + TavrinDesk::testing::utf8Text(file) + "\"";
}

// The program gets the three standard descriptors and no other: an inheritable descriptor of the
// tool (here 5, as a leak was once seen) does not reach it. ls lists its own descriptors, among
// them the one it reads the listing through, the lowest free: 3.
TEST(CommandInterpreterPosix, ProgramGetsNoDescriptorBeyondTheStandardOnes) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  ASSERT_EQ(dup2(pipeEnds[1], 5), 5);
  ASSERT_EQ(fcntl(5, F_GETFD) & FD_CLOEXEC, 0);  // inheritable
  TempFolder temporary;
  const fs::path output = temporary.path() / "fds.log";
  runCommandLine(redirected("ls /proc/self/fd", output), kAmpleBound);
  close(5);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_EQ(readFile(output), "0\n1\n2\n3\n");
}

// The program starts in the folder it was found in, as on Windows in the system folder, not in
// the tool's current folder.
TEST(CommandInterpreterPosix, ProgramStartsInItsOwnFolder) {
  TempFolder programs;
  const fs::path folder = fs::canonical(programs.path());
  fs::create_symlink("/bin/pwd", folder / "pwd");
  const char* const original = std::getenv("PATH");
  const std::string path = original != nullptr ? original : "";
  setenv("PATH", folder.c_str(), 1);
  TempFolder temporary;
  const fs::path output = temporary.path() / "pwd.log";
  runCommandLine(redirected("pwd -P", output), kAmpleBound);
  if (original != nullptr) {
    setenv("PATH", path.c_str(), 1);
  } else {
    unsetenv("PATH");
  }
  EXPECT_EQ(readFile(output), folder.string() + "\n");
}

}  // namespace
}  // namespace DiagnosticApp
