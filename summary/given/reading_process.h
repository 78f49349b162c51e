// What was given, read in a reading process (reading_child.h) under the reader's bounds: the
// processor time and memory it may take for one request, enforced by the system and watched
// from here. A request that reaches a bound, or a process that stops, ends it: the sets read
// before are kept, a walk it ended is read again up to the entries it had got to, and a note
// names what was being read and the bound. The process is kept for the next request while it
// answers within its bounds.
//
// Failures: a reading process that cannot be started throws std::runtime_error; what was given
// that cannot be read is the end's unreadable.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "given/reading_child.h"
#include "given/reading_wire.h"

namespace DiagnosticSummary {

struct ReadingBounds {
  // Processor time of one request, and of the second, shorter reading after it reached a bound.
  std::chrono::milliseconds cpu{2000};
  std::chrono::milliseconds retryCpu{500};
  // Time on the clock, for a process that waits without using the processor.
  std::chrono::milliseconds wall{30000};
  std::uint64_t resident = std::uint64_t{100} << 20U;  // memory it may hold
};

class ReadingProcess {
 public:
  explicit ReadingProcess(std::filesystem::path program, ReadingBounds bounds = {});

  ReadEnd read(const std::filesystem::path& given, std::uintmax_t fileBound,
               const std::function<void(ReturnedFolder)>& onSet);

 private:
  struct Attempt;
  bool attempt(ReadRequest request, std::chrono::milliseconds cpu,
               const std::function<void(ReturnedFolder)>& onSet, Attempt& result);

  std::filesystem::path program_;
  ReadingBounds bounds_;
  std::unique_ptr<ReadingChild> child_;
};

}  // namespace DiagnosticSummary
