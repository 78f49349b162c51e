/*
 * Starts a reading process with fork and exec over two pipes, measures it through /proc and
 * collects its exit status with waitpid. The constructor fills State, and the other methods work
 * on its pid and pipe ends. A caller sends and receives until receive() sets closed, then asks
 * ending() for the outcome. usage() and limitProcessorTime() belong before that, while the pid
 * still names this process. The free functions at the end measure, locate or end the calling
 * process itself.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "given/reading_child.h"
#include "tavrin/handle_kinds.h"
#include "tavrin/scoped_handle.h"

namespace DiagnosticSummary {

using Descriptor = TavrinDesk::ScopedHandle<TavrinDesk::FileHandle>;

struct ReadingChild::State {
  pid_t pid = -1;
  Descriptor input;   // its standard input
  Descriptor output;  // its standard output
  bool reaped = false;
  int status = 0;

  // Collects the exit status once; status means nothing before that. After it the system may give
  // the pid to another process, so end() and usage() look at reaped first.
  void reap() {
    if (reaped || pid <= 0) return;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
  }
};

namespace {

// Close-on-exec keeps the reader's ends out of the started program; the copies dup2 makes on 0 and
// 1 lack the flag and survive.
void pipeOf(std::array<int, 2>& ends) {
  if (::pipe2(ends.data(), O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("no pipe for a reading process: ") + std::strerror(errno));
}

}  // namespace

ReadingChild::ReadingChild(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildLimits& limits)
    : state_(std::make_unique<State>()) {
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  pipeOf(in);
  Descriptor inRead(in[0]);
  state_->input = Descriptor(in[1]);
  pipeOf(out);
  state_->output = Descriptor(out[0]);
  Descriptor outWrite(out[1]);
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // Built before the fork, since allocating in the child could wait forever on a heap lock another
  // thread held. The pointers lead into words, which must not change from here on.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const rlimit space{limits.addressSpace, limits.addressSpace};
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("no reading process: ") + std::strerror(errno));
  if (pid == 0) {
    // Only calls safe between fork and exec here.
    if (::dup2(static_cast<int>(inRead.get()), STDIN_FILENO) < 0 ||
        ::dup2(static_cast<int>(outWrite.get()), STDOUT_FILENO) < 0)
      ::_exit(127);
    // Limits outlast exec, so the program starts under this one. A failure here or in execv shows
    // up later as exit code 127 from ending(), not as an exception.
    if (limits.addressSpace != 0 && ::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(127);
    ::execv(argv.front(), argv.data());
    ::_exit(127);
  }
  state_->pid = pid;
}

ReadingChild::~ReadingChild() {
  end();
  state_->reap();
}

// A pipe may take only part of the bytes, so the rest is offered again; empty input returns true
// without a write.
bool ReadingChild::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        ::write(static_cast<int>(state_->input.get()), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string ReadingChild::receive(std::chrono::milliseconds wait, bool& closed) {
  closed = false;
  pollfd ready{static_cast<int>(state_->output.get()), POLLIN, 0};
  const int got = ::poll(&ready, 1, static_cast<int>(wait.count()));
  // A timeout or an interrupting signal gives "" with closed still false, so the caller may simply
  // ask again.
  if (got <= 0) return {};
  std::string bytes(std::size_t{1} << 16U, '\0');
  const ssize_t read = ::read(ready.fd, bytes.data(), bytes.size());
  if (read < 0 && errno == EINTR) return {};
  // Zero bytes after poll reported the pipe ready means that every write end is closed.
  if (read <= 0) {
    closed = true;
    return {};
  }
  bytes.resize(static_cast<std::size_t>(read));
  return bytes;
}

ChildUsage ReadingChild::usage() const {
  ChildUsage usage;
  if (state_->reaped) return usage;
  const std::string proc = "/proc/" + std::to_string(state_->pid);
  std::ifstream statm(proc + "/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  if (statm >> size >> resident)
    usage.resident = resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // Fields 14 and 15 of stat, after the name in parentheses (which may hold anything).
  std::ifstream statFile(proc + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(statFile)),
                         std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    // The text after ") " begins at field 3, so eleven words are skipped. With 100 ticks a second,
    // 150 user and 50 system ticks make 2000 ms.
    for (int field = 3; field < 14 && fields >> skip; ++field) {
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (fields >> user >> system) {
      const auto ticks = static_cast<unsigned long long>(::sysconf(_SC_CLK_TCK));
      usage.cpu = std::chrono::milliseconds((user + system) * 1000ULL / ticks);
    }
  }
  return usage;
}

// The limit counts from the process's start, so the time already used is added: 1200 ms used and
// 500 more make 1700 ms, rounded up to 2 s soft and 3 s hard.
void ReadingChild::limitProcessorTime(std::chrono::milliseconds cpu) {
  // The system counts whole seconds from the process's start; the soft limit sends SIGXCPU.
  const auto seconds =
      static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(usage().cpu + cpu).count());
  const rlimit limit{seconds, seconds + 1};
  ::prlimit(state_->pid, RLIMIT_CPU, &limit, nullptr);
}

void ReadingChild::end() {
  if (!state_->reaped && state_->pid > 0) ::kill(state_->pid, SIGKILL);
}

// Blocks until the process is gone, as a closed output alone does not mean it has exited.
std::string ReadingChild::ending(ChildBound& bound) {
  state_->reap();
  const int status = state_->status;
  bound = ChildBound::none;
  if ((WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) ||
      (WIFEXITED(status) && WEXITSTATUS(status) == kOverTimeCode))
    bound = ChildBound::processorTime;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kOverMemoryCode) bound = ChildBound::memory;
  if (WIFSIGNALED(state_->status))
    return "it was ended by signal " + std::to_string(WTERMSIG(state_->status));
  return "it ended with exit code " + std::to_string(WEXITSTATUS(state_->status));
}

std::filesystem::path ownProgram() {
  std::error_code error;
  // With the error code given, a failure yields an empty path instead of an exception.
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

ChildUsage ownUsage() {
  ChildUsage usage;
  rusage self{};
  if (::getrusage(RUSAGE_SELF, &self) == 0) {
    const auto micro = [](const timeval& time) {
      return std::chrono::microseconds(time.tv_sec * 1000000LL + time.tv_usec);
    };
    // Added as microseconds and cut to milliseconds once: 600 and 600 give 1 ms, not 0.
    usage.cpu = std::chrono::duration_cast<std::chrono::milliseconds>(micro(self.ru_utime) +
                                                                      micro(self.ru_stime));
  }
  // Read without allocating: the thread that calls this watches one that may hold the heap.
  const TavrinDesk::ScopedHandle<TavrinDesk::FileHandle> statm(
      ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC));
  // One byte is left unread, so the text stays null-terminated for sscanf.
  std::array<char, 128> text{};
  const ssize_t got =
      statm.valid() ? ::read(static_cast<int>(statm.get()), text.data(), text.size() - 1) : -1;
  if (got > 0) {
    unsigned long long size = 0;
    unsigned long long resident = 0;
    if (std::sscanf(text.data(), "%llu %llu", &size, &resident) == 2)
      usage.resident = resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  }
  return usage;
}

// Skips exit handlers and static destructors, and leaves stdio buffers unflushed.
void endThisProcess(int code) { ::_exit(code); }

}  // namespace DiagnosticSummary
