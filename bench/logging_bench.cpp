// The logging path: the caller's cost per statement, end-to-end throughput against the spdlog
// peer and the seek-and-write floor, and the line format and text conversion alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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
    return static_cast<double>(samples[static_cast<std::size_t>(q * (samples.size() - 1))]);
  };
  return {at(0.5), at(0.99)};
}

// Times each statement alone, from the caller's side: a steady-clock reading before and after.
template <class Statement>
Spread callerCost(Statement statement) {
  std::vector<std::int64_t> samples;
  samples.reserve(kCallerStatements);
  for (int i = 0; i < kCallerStatements; ++i) {
    const auto start = Clock::now();
    statement(i);
    const auto end = Clock::now();
    samples.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
  }
  return spreadOf(samples);
}

// Ours and the peer, one after the other in each repetition, 200,000 statements each.
void CallerCostPerStatement(benchmark::State& state) {
  Spread ours{}, peer{};
  for (auto _ : state) {
    {
      ScratchFolder folder;
      OurLogging logging(folder.path(), L"bench.log");
      ours = callerCost(ourStatement);
      state.PauseTiming();
      logging.finish();
      state.ResumeTiming();
    }
    {
      ScratchFolder folder;
      SpdlogPeer spdlog(folder.path() / "bench.log");
      peer = callerCost([&](int i) { spdlog.statement(i); });
      state.PauseTiming();
      spdlog.finish();
      state.ResumeTiming();
    }
  }
  state.counters["ours_median_ns"] = ours.median;
  state.counters["ours_p99_ns"] = ours.p99;
  state.counters["spdlog_median_ns"] = peer.median;
  state.counters["spdlog_p99_ns"] = peer.p99;
}
BENCHMARK(CallerCostPerStatement)->Iterations(1)->Unit(benchmark::kMillisecond);

// 1,000,000 statements until the file is complete, for ours, the peer and the floor, in an order
// that changes from one repetition to the next. Reports lines per second and the ratios.
void ThroughputMillionLines(benchmark::State& state) {
  static int round = 0;
  double ours = 0, peer = 0, floor = 0;
  for (auto _ : state) {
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
BENCHMARK(ThroughputMillionLines)->Iterations(1)->Unit(benchmark::kMillisecond);

// The line format alone, for a message like those above.
void FormatLogLine(benchmark::State& state) {
  g3::LogMessage message("bench", 1, "FormatLogLine", WARNING);
  message.write() = TavrinDesk::wideToUtf8(std::wstring(kStatementText) + L"500000");
  for (auto _ : state)
    benchmark::DoNotOptimize(TavrinDesk::Log::g3integration::formatLogLine(message));
}
BENCHMARK(FormatLogLine);

// 60 characters of wide text to UTF-8.
void WideToUtf8(benchmark::State& state) {
  const std::wstring text = std::wstring(kStatementText) + L"500";
  for (auto _ : state) benchmark::DoNotOptimize(TavrinDesk::wideToUtf8(text));
  state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(WideToUtf8);

}  // namespace
}  // namespace bench
