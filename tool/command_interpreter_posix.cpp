// The program is looked up on the absolute folders of PATH only (relative entries mean the current
// folder) and started with posix_spawn in the folder it was found in, as Windows starts it in the
// system folder. The lines are written for Windows: a trailing ".exe" is dropped from the
// program, and the backslashes in the output path are separators.
//
// The program's standard output is a pipe that the tool reads and writes into the file, up to the
// output limit: the file never grows past it.
//
// The program runs in a process group of its own, which a kill reaches whole. A descendant that
// leaves the group (setsid) is still found: the tool is its processes' child subreaper, so what
// a command leaves behind becomes the tool's child once its parent is gone, and the sweep after
// every command ends the tool's children. The runner is the only part of the tool that starts
// processes, so every child of the tool is a command's.
#include <fcntl.h>
#include <poll.h>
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
#include "output_cap.h"
#include "redirected_command.h"
#include "tavrin/handle_kinds_posix.h"
#include "tavrin/own_file.h"
#include "tavrin/path_posix.h"
#include "tavrin/text_conversion.h"

extern char** environ;

namespace DiagnosticApp {
namespace {

using Clock = std::chrono::steady_clock;
using TavrinDesk::FileDescriptor;

// How long the processes of a command that was ended may take to go.
constexpr std::chrono::seconds kEndingBound{10};
// The longest pause between two looks at a running command that writes nothing.
constexpr std::chrono::milliseconds kLongestPause{50};

using Descriptor = TavrinDesk::ScopedHandle<FileDescriptor>;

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

  // In the child, in this order: the pipe's write end as standard output, the program's folder as
  // the current one, every descriptor but the three standard ones closed; and a process group of
  // its own. Gives the first call's error, 0 when all succeeded.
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

// The next pause while nothing comes, at most until the deadline: twice the last up to
// kLongestPause, so that a quick command costs little and a long one few wake-ups.
std::chrono::milliseconds nextPause(Clock::time_point deadline, std::chrono::milliseconds& pause) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
      std::max<Clock::duration>(deadline - Clock::now(), Clock::duration::zero()));
  const auto now = std::min(pause, left);
  pause = std::min(pause * 2, kLongestPause);
  return now;
}

void pauseBefore(Clock::time_point deadline, std::chrono::milliseconds& pause) {
  std::this_thread::sleep_for(nextPause(deadline, pause));
}

// The command's output on its way into the file.
class OutputCopy {
 public:
  OutputCopy(Descriptor pipe, int file, std::uint64_t limit)
      : pipe_(std::move(pipe)), file_(file), cap_(limit), buffer_(kOutputChunk) {}

  int pipe() const { return pipe_.get(); }
  bool open() const { return pipe_.valid(); }
  bool capPassed() const { return cap_.passed(); }

  // Reads once and writes into the file what the cap admits; at the pipe's end (no writer is
  // left) or a failed read, the pipe is closed.
  void readOnce() {
    const ssize_t length = read(pipe_.get(), buffer_.data(), buffer_.size());
    if (length < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (length <= 0) {
      pipe_ = Descriptor();
      return;
    }
    writeAll(cap_.admit(static_cast<std::size_t>(length)));
  }

  // What is left in the pipe once the command's processes are gone: read without waiting until
  // it is empty or the cap is passed.
  void drain() {
    if (!open() || fcntl(pipe_.get(), F_SETFL, O_NONBLOCK) != 0) return;
    while (open() && !capPassed()) {
      const ssize_t length = read(pipe_.get(), buffer_.data(), buffer_.size());
      if (length < 0 && errno == EINTR) continue;
      if (length <= 0) return;
      writeAll(cap_.admit(static_cast<std::size_t>(length)));
    }
  }

 private:
  // A failed write (a full disk) loses the output, as the command's own write would have.
  void writeAll(std::size_t length) {
    for (std::size_t done = 0; done < length;) {
      const ssize_t written = write(file_, buffer_.data() + done, length - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      done += static_cast<std::size_t>(written);
    }
  }

  Descriptor pipe_;
  int file_;
  OutputCap cap_;
  std::vector<char> buffer_;
};

enum class Watched { Ended, TimeLimit, OutputLimit, WaitFailed };

// Copies the child's output into its file until the child ends (left unreaped, so that its group
// id stays its own), its output passes the limit or the time limit comes; errorCode is set when
// a wait failed.
Watched watch(pid_t child, OutputCopy& output, std::chrono::milliseconds time, int& errorCode) {
  const auto deadline = Clock::now() + time;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      errorCode = errno;
      return Watched::WaitFailed;
    }
    if (info.si_pid == child) return Watched::Ended;
    if (output.capPassed()) return Watched::OutputLimit;
    if (Clock::now() >= deadline) return Watched::TimeLimit;
    if (!output.open()) {
      pauseBefore(deadline, pause);
      continue;
    }
    pollfd ready = {output.pipe(), POLLIN, 0};
    const int waited = poll(&ready, 1, static_cast<int>(nextPause(deadline, pause).count()));
    if (waited > 0) {
      output.readOnce();
      pause = std::chrono::milliseconds(1);
    } else if (waited < 0 && errno != EINTR) {
      errorCode = errno;
      return Watched::WaitFailed;
    }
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

}  // namespace

CommandRun runCommandLine(const std::string& line, const CommandLimits& limits) {
  CommandRun run;
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return run;
  const TavrinDesk::OwnFile output = TavrinDesk::openOwnFile(
      TavrinDesk::utf8ToWide(TavrinDesk::toPosixPath(command.outputPath).c_str()),
      TavrinDesk::OwnFileUse::Replace);
  if (!output.file.valid()) {  // as cmd: no file, no command
    run.failures.push_back(
        {output.refused ? RunnerStep::RefuseOutput : RunnerStep::CreateOutput, output.errorCode});
    return run;
  }

  const std::string program = findOnPath(programName(command.words.front()));
  if (program.empty()) {  // as cmd: a missing program leaves the file empty
    run.failures.push_back({RunnerStep::Start, ENOENT});
    return run;
  }
  const std::string folder = program.substr(0, std::max<size_t>(program.rfind('/'), 1));

  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) run.failures.push_back({RunnerStep::MakeGroup, errno});
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) {
    run.failures.push_back({RunnerStep::Start, errno});
    return run;
  }
  Descriptor readEnd(ends[0]);
  Descriptor writeEnd(ends[1]);
  SpawnSettings settings;
  if (const int error = settings.prepare(writeEnd.get(), folder); error != 0) {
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
  writeEnd = Descriptor();  // the pipe ends once the command's processes are gone

  OutputCopy copy(std::move(readEnd), output.file.get(), limits.outputBytes);
  int waitError = 0;
  switch (watch(child, copy, limits.time, waitError)) {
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
  copy.drain();
  if (run.end == CommandEnd::Done && copy.capPassed()) run.end = CommandEnd::StoppedAtOutputLimit;
  return run;
}

}  // namespace DiagnosticApp
