// The logging path: the caller's cost per statement, end-to-end throughput against the spdlog
// peer and the seek-and-write floor, and the line format and text conversion alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bench_cases.h"
#include "bench_logging.h"
#include "caller_timing.h"
#include "glog_peer.h"
#include "spdlog_peer.h"
#include "tavrin/g3integration/log_line_format.h"
#include "tavrin/log.h"
#include "tavrin/text_conversion.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Ours and the peers one after the other in each repetition, 200,000 statements each (and as
// many before, to find the spin's length): spdlog's default logger, the same with a queue that
// never fills (its callers never wait, as ours never do), that one again with a stream's text
// through fmt::streamed, and glog, whose caller writes the line itself.
void CallerCostPerStatement(benchmark::State& state) {
  CallerSpreads ours{}, peer{}, peerNoWait{}, peerStreamed{}, glog{};
  constexpr std::size_t kNeverFull = 2 * kCallerStatements + 1;
  const auto timePeer = [&state](std::size_t queue, bool streamed) {
    ScratchFolder folder;
    SpdlogPeer spdlog(folder.path() / "bench.log", queue);
    const CallerSpreads spreads =
        streamed ? calibratedCallerCost([&](int i) { spdlog.streamedStatement(i); })
                 : calibratedCallerCost([&](int i) { spdlog.statement(i); });
    state.PauseTiming();
    spdlog.finish();
    if (countLines(folder.path() / "bench.log") != std::int64_t{2} * kCallerStatements)
      state.SkipWithError("spdlog: lines lost");
    state.ResumeTiming();
    return spreads;
  };
  for ([[maybe_unused]] auto _ : state) {
    {
      ScratchFolder folder;
      OurLogging logging(folder.path(), L"bench.log");
      ours = calibratedCallerCost(ourStatement);
      state.PauseTiming();
      logging.finish();
      state.ResumeTiming();
    }
    peer = timePeer(SpdlogPeer::kDefaultQueue, false);
    peerNoWait = timePeer(kNeverFull, false);
    peerStreamed = timePeer(kNeverFull, true);
    {
      ScratchFolder folder;
      GlogPeer peerGlog(folder.path());
      glog = calibratedCallerCost([&](int i) { peerGlog.statement(i); });
      state.PauseTiming();
      peerGlog.finish();
      if (countLinesStartingWith(GlogPeer::fileIn(folder.path()), 'W') !=
          std::int64_t{2} * kCallerStatements)
        state.SkipWithError("glog: lines lost");
      state.ResumeTiming();
    }
  }
  const auto report = [&state](const char* name, const CallerSpreads& spreads) {
    state.counters[std::string(name) + "_median_ns"] = spreads.statement.median;
    state.counters[std::string(name) + "_p99_ns"] = spreads.statement.p99;
  };
  report("ours", ours);
  state.counters["ours_spin_median_ns"] = ours.reference.median;
  state.counters["ours_spin_p99_ns"] = ours.reference.p99;
  report("spdlog", peer);
  report("spdlog_nowait", peerNoWait);
  report("spdlog_streamed", peerStreamed);
  report("glog", glog);
  state.counters["ours_over_spdlog"] = ours.statement.median / peer.statement.median;
  state.counters["ours_over_spdlog_nowait"] = ours.statement.median / peerNoWait.statement.median;
  state.counters["ours_over_spdlog_streamed"] =
      ours.statement.median / peerStreamed.statement.median;
  state.counters["ours_over_glog"] = ours.statement.median / glog.statement.median;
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
