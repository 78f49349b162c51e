// The program is looked up on the absolute folders of PATH only (relative entries mean the current
// folder) and started with posix_spawn in the folder it was found in, as Windows starts it in the
// system folder. The lines are written for Windows: a trailing ".exe" is dropped from the
// program, and the backslashes in the output path are separators.
//
// The program runs in a process group of its own, which a kill reaches whole. A descendant that
// leaves the group (setsid) is still found: the tool is its processes' child subreaper, so what
// a command leaves behind becomes the tool's child once its parent is gone, and the sweep after
// every command ends the tool's children. The runner is the only part of the tool that starts
// processes, so every child of the tool is a command's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

#include "child_descriptors_posix.h"
#include "command_interpreter.h"
#include "redirected_command.h"
#include "tavrin/handle_kinds_posix.h"
#include "tavrin/path_posix.h"

extern char** environ;

namespace DiagnosticApp {
namespace {

using Clock = std::chrono::steady_clock;
using TavrinDesk::FileDescriptor;

// How long the processes of a command that was ended may take to go.
constexpr std::chrono::seconds kEndingBound{10};
// The longest pause between two looks at a running command.
constexpr std::chrono::milliseconds kLongestPause{50};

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

// The spawn's file actions and attributes, destroyed with their owner once made.
class SpawnSettings {
 public:
  SpawnSettings()
      : actionsError_(posix_spawn_file_actions_init(&actions_)),
        attributesError_(posix_spawnattr_init(&attributes_)) {}
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    if (attributesError_ == 0) posix_spawnattr_destroy(&attributes_);
    if (actionsError_ == 0) posix_spawn_file_actions_destroy(&actions_);
  }

  // In the child, in this order: the file as standard output, the program's folder as the current
  // one, every descriptor but the three standard ones closed; and a process group of its own.
  // Gives the first call's error, 0 when all succeeded.
  int prepare(int output, const std::string& folder) {
    if (actionsError_ != 0) return actionsError_;
    if (attributesError_ != 0) return attributesError_;
    for (const int error : {
             posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO),
             posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()),
             closeDescriptorsInChild(actions_),
             posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP),
             posix_spawnattr_setpgroup(&attributes_, 0),
         }) {
      if (error != 0) return error;
    }
    return 0;
  }

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
  int actionsError_;
  int attributesError_;
};

// Sleeps a little, at most until the deadline, each pause twice the last up to kLongestPause: a
// quick command costs little and a long one few wake-ups.
void pauseBefore(Clock::time_point deadline, std::chrono::milliseconds& pause) {
  std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
  pause = std::min(pause * 2, kLongestPause);
}

enum class Watched { Ended, TimeLimit, OutputLimit, WaitFailed };

// Looks at the child until it ends (left unreaped, so that its group id stays its own), its file
// grows past the output limit or the time limit comes; errorCode is set when a wait failed.
Watched watch(pid_t child, int output, const CommandLimits& limits, int& errorCode) {
  const auto deadline = Clock::now() + limits.time;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      errorCode = errno;
      return Watched::WaitFailed;
    }
    if (info.si_pid == child) return Watched::Ended;
    struct stat file {};
    if (fstat(output, &file) == 0 && static_cast<std::uint64_t>(file.st_size) > limits.outputBytes)
      return Watched::OutputLimit;
    if (Clock::now() >= deadline) return Watched::TimeLimit;
    pauseBefore(deadline, pause);
  }
}

// The parent of process pid, from /proc/pid/stat; 0 when that cannot be read. Read with read(2):
// a process that ends between the open and the read fails the read with ESRCH, which an ifstream
// throws as an exception, and on a busy machine other processes end all the time.
long parentOf(const char* pid) {
  const TavrinDesk::ScopedHandle<FileDescriptor> stat(
      open((std::string("/proc/") + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC));
  if (!stat.valid()) return 0;
  // "pid (name) state ppid ...": the name is at most 16 bytes but may hold anything, so the
  // parent is read after the last ")" of what fits here.
  char text[256];
  const ssize_t length = read(stat.get(), text, sizeof text - 1);
  if (length <= 0) return 0;
  text[length] = '\0';
  const char* nameEnd = std::strrchr(text, ')');
  if (!nameEnd || std::strlen(nameEnd) < 4) return 0;  // ") S ppid"
  return std::strtol(nameEnd + 4, nullptr, 10);
}

// The tool's child processes, as /proc lists them (ended ones too, until they are reaped).
std::vector<pid_t> childProcesses() {
  std::vector<pid_t> children;
  const TavrinDesk::ScopedHandle<TavrinDesk::FolderStream> proc(opendir("/proc"));
  if (!proc.valid()) return children;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc.get())) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;
    if (parentOf(entry->d_name) == self) children.push_back(static_cast<pid_t>(pid));
  }
  return children;
}

// Ends the command's group and then every child of the tool (what the command left behind comes
// to the tool as its parent goes), with their groups, and reaps them; gives up after kEndingBound.
void endWithEverythingStarted(pid_t child) {
  kill(-child, SIGKILL);
  const auto deadline = Clock::now() + kEndingBound;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const std::vector<pid_t> children = childProcesses();
    if (children.empty() || Clock::now() >= deadline) return;
    for (const pid_t other : children) {
      kill(-other, SIGKILL);  // one that called setsid leads a group of its own
      kill(other, SIGKILL);
      int status = 0;
      waitpid(other, &status, WNOHANG);
    }
    pauseBefore(deadline, pause);
  }
}

// Cuts the file back to the limit; what the command wrote before it stays.
void cutTo(int output, std::uint64_t limit) { ftruncate(output, static_cast<off_t>(limit)); }

}  // namespace

CommandRun runCommandLine(const std::string& line, const CommandLimits& limits) {
  CommandRun run;
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return run;
  const TavrinDesk::ScopedHandle<FileDescriptor> output(
      open(TavrinDesk::toPosixPath(command.outputPath).c_str(),
           O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!output.valid()) {  // as cmd: no file, no command
    run.failures.push_back({RunnerStep::CreateOutput, errno});
    return run;
  }

  const std::string program = findOnPath(programName(command.words.front()));
  if (program.empty()) {  // as cmd: a missing program leaves the file empty
    run.failures.push_back({RunnerStep::Start, ENOENT});
    return run;
  }
  const std::string folder = program.substr(0, std::max<size_t>(program.rfind('/'), 1));

  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) run.failures.push_back({RunnerStep::MakeGroup, errno});
  SpawnSettings settings;
  if (const int error = settings.prepare(output.get(), folder); error != 0) {
    run.failures.push_back({RunnerStep::Start, error});
    return run;
  }
  std::vector<std::string> words = command.words;
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  words.front() = program;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (const int error = posix_spawn(&child, program.c_str(), settings.actions(),
                                    settings.attributes(), argv.data(), environ);
      error != 0) {
    run.failures.push_back({RunnerStep::Start, error});
    return run;
  }

  int waitError = 0;
  switch (watch(child, output.get(), limits, waitError)) {
    case Watched::Ended:
      break;
    case Watched::TimeLimit:
      run.end = CommandEnd::StoppedAtTimeLimit;
      break;
    case Watched::OutputLimit:
      run.end = CommandEnd::StoppedAtOutputLimit;
      break;
    case Watched::WaitFailed:
      run.failures.push_back({RunnerStep::Wait, waitError});
      run.end = CommandEnd::StoppedAfterFailedWait;
      break;
  }
  endWithEverythingStarted(child);
  if (run.end == CommandEnd::StoppedAtOutputLimit) cutTo(output.get(), limits.outputBytes);
  return run;
}

}  // namespace DiagnosticApp
