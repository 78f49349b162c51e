// The program is looked up on the absolute folders of PATH only (relative entries mean the current
// folder) and started with posix_spawn. The lines are written for Windows: a trailing ".exe" is
// dropped from the program, and the backslashes in the output path are separators.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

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

void runOne(const std::string& line) {
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return;
  const TavrinDesk::ScopedHandle<FileDescriptor> output(
      open(TavrinDesk::toPosixPath(command.outputPath).c_str(),
           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!output.valid()) return;  // as cmd: no file, no command

  const std::string program = findOnPath(programName(command.words.front()));
  if (program.empty()) return;  // as cmd: a missing program leaves the file empty

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output.get(), STDOUT_FILENO);
  std::vector<std::string> words = command.words;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  words.front() = program;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void runCommandLines(const std::vector<std::string>& commandLines) {
  for (const auto& line : commandLines) runOne(line);
}

}  // namespace DiagnosticApp
