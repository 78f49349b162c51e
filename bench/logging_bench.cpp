// The logging path: the caller's cost per statement, end-to-end throughput against the spdlog
// peer and the seek-and-write floor, and the line format and text conversion alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_cases.h"
#include "bench_logging.h"
#include "spdlog_peer.h"
#include "tavrin/g3integration/log_line_format.h"
#include "tavrin/log.h"
#include "tavrin/text_conversion.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCallerStatements = 200000;

struct Spread {
  double median;
  double p99;
};

Spread spreadOf(std::vector<std::int64_t>& samples) {
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    const auto last = static_cast<double>(samples.size() - 1);
    return static_cast<double>(samples[static_cast<std::size_t>(q * last)]);
  };
  return {at(0.5), at(0.99)};
}

// Spins without touching memory or asking the system for anything: what its timings show
// beyond its median is what the machine adds (other processes, the hypervisor).
void spin(int iterations) {
  for (volatile int i = 0; i < iterations;) {
    const int next = i + 1;
    i = next;
  }
}

// Timed as the statements are: the median of many short spins, then scaled.
int spinIterationsFor(double nanoseconds) {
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

// Ours, the peer and the peer whose queue never fills, one after the other in each repetition,
// 200,000 statements each (and as many before, to find the spin's length).
void CallerCostPerStatement(benchmark::State& state) {
  CallerSpreads ours{}, peer{}, peerNoWait{};
  const auto timePeer = [&state](std::size_t queue) {
    ScratchFolder folder;
    SpdlogPeer spdlog(folder.path() / "bench.log", queue);
    const auto statement = [&](int i) { spdlog.statement(i); };
    const int spinIterations = spinIterationsFor(callerCost(statement, 0).statement.median);
    const CallerSpreads spreads = callerCost(statement, spinIterations);
    state.PauseTiming();
    spdlog.finish();
    state.ResumeTiming();
    return spreads;
  };
  for ([[maybe_unused]] auto _ : state) {
    {
      ScratchFolder folder;
      OurLogging logging(folder.path(), L"bench.log");
      const int spinIterations = spinIterationsFor(callerCost(ourStatement, 0).statement.median);
      ours = callerCost(ourStatement, spinIterations);
      state.PauseTiming();
      logging.finish();
      state.ResumeTiming();
    }
    peer = timePeer(SpdlogPeer::kDefaultQueue);
    peerNoWait = timePeer(2 * kCallerStatements + 1);
  }
  state.counters["ours_median_ns"] = ours.statement.median;
  state.counters["ours_p99_ns"] = ours.statement.p99;
  state.counters["ours_spin_median_ns"] = ours.reference.median;
  state.counters["ours_spin_p99_ns"] = ours.reference.p99;
  state.counters["spdlog_median_ns"] = peer.statement.median;
  state.counters["spdlog_p99_ns"] = peer.statement.p99;
  state.counters["spdlog_nowait_median_ns"] = peerNoWait.statement.median;
  state.counters["spdlog_nowait_p99_ns"] = peerNoWait.statement.p99;
  state.counters["ours_over_spdlog_nowait"] = ours.statement.median / peerNoWait.statement.median;
}

// 1,000,000 statements until the file is complete, for ours, the peer and the floor, in an order
// that changes from one repetition to the next. Reports lines per second and the ratios.
void ThroughputMillionLines(benchmark::State& state) {
  static int round = 0;
  double ours = 0, peer = 0, floor = 0;
  for ([[maybe_unused]] auto _ : state) {
    const auto runOurs = [&] {
      ScratchFolder folder;
      OurLogging logging(folder.path(), L"bench.log");
      const auto start = Clock::now();
      for (int i = 0; i < kMillion; ++i) ourStatement(i);
      logging.finish();
      ours = kMillion / secondsSince(start);
      if (countLines(folder.path() / "bench.log") != kMillion)
        state.SkipWithError("ours: lines lost");
    };
    const auto runPeer = [&] {
      ScratchFolder folder;
      SpdlogPeer spdlog(folder.path() / "bench.log");
      const auto start = Clock::now();
      for (int i = 0; i < kMillion; ++i) spdlog.statement(i);
      spdlog.finish();
      peer = kMillion / secondsSince(start);
      if (countLines(folder.path() / "bench.log") != kMillion)
        state.SkipWithError("spdlog: lines lost");
    };
    const auto runFloor = [&] {
      ScratchFolder folder;
      const std::string line = ourLine(kMillion / 2);
      const auto start = Clock::now();
      seekAndWrite(folder.path() / "bench.log", line, kMillion);
      floor = kMillion / secondsSince(start);
    };
    switch (round++ % 3) {
      case 0:
        runOurs(), runPeer(), runFloor();
        break;
      case 1:
        runPeer(), runFloor(), runOurs();
        break;
      default:
        runFloor(), runOurs(), runPeer();
        break;
    }
  }
  state.counters["ours_lines_per_s"] = ours;
  state.counters["spdlog_lines_per_s"] = peer;
  state.counters["floor_lines_per_s"] = floor;
  state.counters["ours_over_spdlog"] = ours / peer;
  state.counters["ours_over_floor"] = ours / floor;
}

// The line format alone, for a message like those above.
void FormatLogLine(benchmark::State& state) {
  g3::LogMessage message("bench", 1, "FormatLogLine", WARNING);
  message.write() = TavrinDesk::wideToUtf8(std::wstring(kStatementText) + L"500000");
  for ([[maybe_unused]] auto _ : state)
    benchmark::DoNotOptimize(TavrinDesk::Log::g3integration::formatLogLine(message));
}

// 60 characters of wide text to UTF-8.
void WideToUtf8(benchmark::State& state) {
  const std::wstring text = std::wstring(kStatementText) + L"500";
  for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(TavrinDesk::wideToUtf8(text));
  state.counters["chars"] = static_cast<double>(text.size());
}

}  // namespace

void registerLoggingBenchmarks() {
  // The library's registry owns the benchmarks it makes here, which the analyzer cannot see.
  // NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
  benchmark::RegisterBenchmark("CallerCostPerStatement", CallerCostPerStatement)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ThroughputMillionLines", ThroughputMillionLines)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FormatLogLine", FormatLogLine);
  benchmark::RegisterBenchmark("WideToUtf8", WideToUtf8);
  // NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
}

}  // namespace bench
