// The caller's cost of a log statement, timed one statement at a time, with a spin of about the
// same median timed between the statements: what the spin's timings show beyond its median is
// what the machine adds (other processes, the hypervisor). Shared by logging_bench and the
// program run against an installed g3log, so that both time alike.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

constexpr int kCallerStatements = 200000;

struct Spread {
  double median;
  double p99;
};

inline Spread spreadOf(std::vector<std::int64_t>& samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    const auto last = static_cast<double>(samples.size() - 1);
    return static_cast<double>(samples[static_cast<std::size_t>(q * last)]);
  };
  return {at(0.5), at(0.99)};
}

// Spins without touching memory or asking the system for anything.
inline void spin(int iterations) {
  for (volatile int i = 0; i < iterations;) {
    const int next = i + 1;
    i = next;
  }
}

// Timed as the statements are: the median of many short spins, then scaled.
inline int spinIterationsFor(double nanoseconds) {
  using Clock = std::chrono::steady_clock;
  int iterations = 100;
  for (int step = 0; step < 3; ++step) {
    std::vector<std::int64_t> samples;
    for (int i = 0; i < 2001; ++i) {
      const auto start = Clock::now();
      spin(iterations);
      const auto end = Clock::now();
      samples.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    }
    const double median = std::max(1.0, spreadOf(samples).median);
    iterations = std::max(1, static_cast<int>(iterations * nanoseconds / median));
  }
  return iterations;
}

struct CallerSpreads {
  Spread statement;
  Spread reference;  // the spin of about the same median, timed between the statements
};

// Times each statement alone, from the caller's side: a steady-clock reading before and after.
// Between two statements it times a spin of about the statement's median, under the same
// conditions (the sink writing meanwhile).
template <class Statement>
CallerSpreads callerCost(Statement statement, int spinIterations) {
  using Clock = std::chrono::steady_clock;
  std::vector<std::int64_t> samples, reference;
  samples.reserve(kCallerStatements);
  reference.reserve(kCallerStatements);
  const auto time = [](auto&& work) {
    const auto start = Clock::now();
    work();
    const auto end = Clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
  };
  for (int i = 0; i < kCallerStatements; ++i) {
    samples.push_back(time([&] { statement(i); }));
    reference.push_back(time([&] { spin(spinIterations); }));
  }
  return {spreadOf(samples), spreadOf(reference)};
}

// kCallerStatements statements to find the spin's length, then as many timed.
template <class Statement>
CallerSpreads calibratedCallerCost(Statement statement) {
  const int spinIterations = spinIterationsFor(callerCost(statement, 0).statement.median);
  return callerCost(statement, spinIterations);
}

}  // namespace bench
