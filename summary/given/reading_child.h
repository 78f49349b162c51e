// A reading process started from the reader's own program, under limits the operating system
// enforces whatever the code in it does: on POSIX setrlimit (processor time, and address space
// where the build allows it), on Windows a job object (committed memory, user time, killed when
// the job's handle closes). It is talked to over its standard input and output; its standard
// error is the reader's.
//
// Failures: a process that cannot be started throws std::runtime_error; afterwards nothing is
// thrown: a write to it that fails returns false, and its end is told by alive() and ending().
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

struct ChildLimits {
  std::uint64_t addressSpace = 0;  // bytes of address space or committed memory; 0: none set
};

enum class ChildBound { none, processorTime, memory };

// How a reading process ends itself when it finds itself over a bound (reading_service.h).
inline constexpr int kOverTimeCode = 3;
inline constexpr int kOverMemoryCode = 4;

struct ChildUsage {
  std::uint64_t resident = 0;       // bytes of memory it holds now
  std::chrono::milliseconds cpu{};  // processor time it took since it started
};

class ReadingChild {
 public:
  ReadingChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const ChildLimits& limits);
  ~ReadingChild();  // ends it, if it still runs, and waits for it
  ReadingChild(const ReadingChild&) = delete;
  ReadingChild& operator=(const ReadingChild&) = delete;

  bool send(std::string_view bytes);
  // What it wrote, waiting at most wait for anything; "" when nothing came, or its output closed
  // (then closed is set).
  std::string receive(std::chrono::milliseconds wait, bool& closed);
  ChildUsage usage() const;
  // From now on it may take cpu more processor time at most; beyond it, the system ends it.
  void limitProcessorTime(std::chrono::milliseconds cpu);
  void end();  // ends it now
  // Once its output closed: how it ended, for a note ("it ended with exit code 3", "it was ended
  // by signal 9"), and the bound it reached, when it ended for one.
  std::string ending(ChildBound& bound);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The path of the program this process runs.
std::filesystem::path ownProgram();

// This process's own usage, as the system counts it (also under Wine, which does not count
// another process's).
ChildUsage ownUsage();

// Ends this process at once with the code, from any thread, running nothing of it on the way.
[[noreturn]] void endThisProcess(int code);

}  // namespace DiagnosticSummary
