// The program is looked up on the absolute folders of PATH only (relative entries mean the current
// folder) and started with posix_spawn in the folder it was found in, as Windows starts it in the
// system folder. The commands are written for Windows: a trailing ".exe" is dropped from the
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
#include "child_process.h"
#include "output_cap.h"
#include "tavrin/handle_kinds_posix.h"
#include "tavrin/path_posix.h"
#include "tavrin/text_conversion.h"

extern char** environ;

namespace DiagnosticApp {
namespace {

using Clock = std::chrono::steady_clock;
using TavrinDesk::FileDescriptor;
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

// The parent of process pid, from /proc/pid/stat; 0 when that cannot be read. Read with read(2):
// a process that ends between the open and the read fails the read with ESRCH, which an ifstream
// throws as an exception, and on a busy machine other processes end all the time.
long parentOf(const char* pid) {
  const Descriptor stat(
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

}  // namespace

int invalidArgumentCode() { return EINVAL; }

TavrinDesk::OwnFile openCommandOutput(const TavrinDesk::GuardedPath& path) {
  const auto posix = [](const std::wstring& part) {
    return TavrinDesk::utf8ToWide(TavrinDesk::toPosixPath(TavrinDesk::wideToUtf8(part)).c_str());
  };
  return TavrinDesk::openOwnFile({posix(path.trusted), posix(path.below)},
                                 TavrinDesk::OwnFileUse::Replace);
}

void writeCommandOutput(const TavrinDesk::OwnFile& output, std::span<const char> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t written = write(output.file.get(), bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

struct ChildProcess::State {
  pid_t child = 0;  // 0: none started
  Descriptor pipe;  // the read end; none once the pipe ended
  std::vector<char> buffer = std::vector<char>(kOutputChunk);
  std::size_t length = 0;  // of the last chunk
};

ChildProcess::ChildProcess() : state_(std::make_unique<State>()) {}

ChildProcess::~ChildProcess() {
  if (state_->child != 0) kill(-state_->child, SIGKILL);
}

bool ChildProcess::start(const Command& command, std::vector<RunnerFailure>& failures) {
  const std::string program = findOnPath(programName(command.program));
  if (program.empty()) {  // as cmd: a missing program leaves the file empty
    failures.push_back({RunnerStep::Start, ENOENT});
    return false;
  }
  const std::string folder = program.substr(0, std::max<size_t>(program.rfind('/'), 1));

  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) failures.push_back({RunnerStep::MakeGroup, errno});
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) {
    failures.push_back({RunnerStep::Start, errno});
    return false;
  }
  Descriptor readEnd(ends[0]);
  Descriptor writeEnd(ends[1]);
  SpawnSettings settings;
  if (const int error = settings.prepare(writeEnd.get(), folder); error != 0) {
    failures.push_back({RunnerStep::Start, error});
    return false;
  }
  std::vector<std::string> words = {program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (const int error = posix_spawn(&child, program.c_str(), settings.actions(),
                                    settings.attributes(), argv.data(), environ);
      error != 0) {
    failures.push_back({RunnerStep::Start, error});
    return false;
  }
  // The pipe ends once the command's processes are gone.
  state_->child = child;
  state_->pipe = std::move(readEnd);
  return true;
}

// The child is left unreaped, so that its group id stays its own until end().
ChildEvent ChildProcess::awaitEndOrOutput(std::chrono::milliseconds bound) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(state_->child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) return {ChildEvent::Kind::Failed, errno};
  }
  if (info.si_pid == state_->child) return {ChildEvent::Kind::Ended};
  if (!state_->pipe.valid()) {
    std::this_thread::sleep_for(bound);
    return {ChildEvent::Kind::Quiet};
  }
  return awaitOutput(bound);
}

ChildEvent ChildProcess::awaitOutput(std::chrono::milliseconds bound) {
  if (!state_->pipe.valid()) return {ChildEvent::Kind::PipeEnded};
  pollfd ready = {state_->pipe.get(), POLLIN, 0};
  const int waited = poll(&ready, 1, static_cast<int>(bound.count()));
  if (waited < 0) {
    return errno == EINTR ? ChildEvent{ChildEvent::Kind::Quiet}
                          : ChildEvent{ChildEvent::Kind::Failed, errno};
  }
  if (waited == 0) return {ChildEvent::Kind::Quiet};
  const ssize_t length = read(state_->pipe.get(), state_->buffer.data(), state_->buffer.size());
  if (length < 0 && (errno == EINTR || errno == EAGAIN)) return {ChildEvent::Kind::Quiet};
  if (length <= 0) {  // no writer is left, or the read failed: nothing more comes
    state_->pipe = Descriptor();
    return {ChildEvent::Kind::PipeEnded};
  }
  state_->length = static_cast<std::size_t>(length);
  return {ChildEvent::Kind::Output};
}

std::span<const char> ChildProcess::output() const {
  return {state_->buffer.data(), state_->length};
}

// Ends the command's group and then every child of the tool (what the command left behind comes
// to the tool as its parent goes), with their groups, and reaps them, round after round.
int ChildProcess::end(std::chrono::milliseconds bound) {
  if (state_->child == 0) return 0;
  kill(-state_->child, SIGKILL);
  state_->child = 0;
  const auto deadline = Clock::now() + bound;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const std::vector<pid_t> children = childProcesses();
    if (children.empty()) return 0;
    if (Clock::now() >= deadline) return ETIMEDOUT;
    for (const pid_t other : children) {
      kill(-other, SIGKILL);  // one that called setsid leads a group of its own
      kill(other, SIGKILL);
      int status = 0;
      waitpid(other, &status, WNOHANG);
    }
    std::this_thread::sleep_for(
        std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now())));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace DiagnosticApp
