// The program is looked up on the absolute folders of PATH only (relative entries mean the current
// folder) and started with posix_spawn in the folder it was found in, as Windows starts it in the
// system folder. The lines are written for Windows: a trailing ".exe" is dropped from the
// program, and the backslashes in the output path are separators.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "command_interpreter.h"
#include "redirected_command.h"
#include "tavrin/handle_kinds_posix.h"
#include "tavrin/path_posix.h"

extern char** environ;

namespace DiagnosticApp {
namespace {

using TavrinDesk::FileDescriptor;

std::string programName(std::string word) {
  const std::string suffix = ".exe";
  if (word.size() > suffix.size() &&
      word.compare(word.size() - suffix.size(), suffix.size(), suffix) == 0)
    word.erase(word.size() - suffix.size());
  return word;
}

std::string findOnPath(const std::string& program) {
  if (program.empty() || program.find('/') != std::string::npos) return std::string();
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty() || folder.front() != '/')
      continue;  // relative entries mean the current folder
    std::string candidate = folder;
    candidate += '/';
    candidate += program;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::string();
}

// Waits for the child to end, at most until the deadline; true when it ended. Polls, with pauses
// growing from 1 ms, so that a quick command costs little and a long one few wake-ups.
bool waitUntil(pid_t child, std::chrono::steady_clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace

CommandEnd runCommandLine(const std::string& line, std::chrono::milliseconds bound) {
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return CommandEnd::Done;
  const TavrinDesk::ScopedHandle<FileDescriptor> output(
      open(TavrinDesk::toPosixPath(command.outputPath).c_str(),
           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!output.valid()) return CommandEnd::Done;  // as cmd: no file, no command

  const std::string program = findOnPath(programName(command.words.front()));
  if (program.empty()) return CommandEnd::Done;  // as cmd: a missing program leaves the file empty
  const std::string folder = program.substr(0, std::max<size_t>(program.rfind('/'), 1));

  // In the child, in this order: the file as standard output, the program's folder as the current
  // one, and every descriptor but the three standard ones closed.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // A process group of its own, so that ending it past the bound ends whatever it started too.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<std::string> words = command.words;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  words.front() = program;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return CommandEnd::Done;
  if (waitUntil(child, std::chrono::steady_clock::now() + bound)) return CommandEnd::Done;
  kill(-child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return CommandEnd::Stopped;
}

}  // namespace DiagnosticApp
