// How much of a command's output reaches its file: all of it up to the output limit, nothing
// beyond. The runner reads the output itself and writes only what this admits, so the file never
// grows past the limit.
//
// Failures: none.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace DiagnosticApp {

// The most the runner reads of a command's output at once.
inline constexpr std::size_t kOutputChunk = std::size_t{64} << 10;

class OutputCap {
 public:
  explicit OutputCap(std::uint64_t limit) : left_(limit) {}

  // Of the next size bytes of output, how many go into the file; the rest pass the limit.
  std::size_t admit(std::size_t size) {
    const auto taken = static_cast<std::size_t>(std::min<std::uint64_t>(size, left_));
    left_ -= taken;
    passed_ = passed_ || taken < size;
    return taken;
  }

  // True once a byte beyond the limit came: the command is ended as at its time limit.
  bool passed() const { return passed_; }

 private:
  std::uint64_t left_;
  bool passed_ = false;
};

}  // namespace DiagnosticApp
