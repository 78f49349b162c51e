#include "output_cap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace DiagnosticApp {
namespace {

// Chunks of output against a limit of 10 bytes: what each admits, and whether the limit is passed
// once all came.
TEST(OutputCap, AdmitsUpToTheLimitAndNothingBeyond) {
  struct Case {
    const char* name;
    std::vector<std::size_t> chunks;
    std::vector<std::size_t> admitted;
    bool passed;
  };
  const Case cases[] = {
      {"nothing", {}, {}, false},
      {"below the limit", {4, 5}, {4, 5}, false},
      {"exactly the limit", {4, 6}, {4, 6}, false},
      {"the limit, then an empty chunk", {10, 0}, {10, 0}, false},
      {"one byte beyond", {4, 7}, {4, 6}, true},
      {"a chunk after the limit was reached", {10, 1}, {10, 0}, true},
      {"one chunk far beyond", {65536}, {10}, true},
      {"more after passing", {11, 3, 0}, {10, 0, 0}, true},
  };
  for (const auto& c : cases) {
    OutputCap cap(10);
    std::vector<std::size_t> admitted;
    for (const std::size_t chunk : c.chunks) admitted.push_back(cap.admit(chunk));
    EXPECT_EQ(admitted, c.admitted) << c.name;
    EXPECT_EQ(cap.passed(), c.passed) << c.name;
  }
}

}  // namespace
}  // namespace DiagnosticApp
