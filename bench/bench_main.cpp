// Runs the benchmarks, then prints the figures that matter and their ratios in a short table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_cases.h"

namespace {

// Keeps, per benchmark, the median over the repetitions (or the only run).
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(OO_Tabular) {}  // no colours: the output goes to logs

  // A benchmark's time is kept in nanoseconds, while its counters stay in whatever unit their
  // names state.
  struct Figures {
    double realTimeNs = 0;
    std::map<std::string, double> counters;
  };

  // The base class prints the usual console table first; the loop then only picks out what the
  // summary needs.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // A run that ended in an error stores nothing, so its figures cannot enter the summary.
      if (run.error_occurred) continue;
      // With one repetition the library computes no aggregates, so the run itself is taken. With
      // five, the five single runs are passed over, and of the aggregates only the median is kept.
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      // The key is the bare function name, without suffixes such as "/iterations:21" that the full
      // run name carries, so the summary can look up "FolderListing100k" as registered.
      Figures& figures = figures_[run.run_name.function_name];
      // The adjusted time is per iteration and in the benchmark's own unit; 12.5 in milliseconds
      // becomes 12,500,000 ns here.
      figures.realTimeNs = run.GetAdjustedRealTime() * timeUnitToNs(run.time_unit);
      for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
    }
  }

  const std::map<std::string, Figures>& figures() const { return figures_; }

 private:
  static double timeUnitToNs(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1;
    }
  }

  std::map<std::string, Figures> figures_;
};

// Gives 0 when the benchmark or the counter is absent, so a name that doesn't match the one set in
// the benchmark shows up as a zero in the table, not as an error.
double counter(const SummaryReporter& reporter, const std::string& benchmark,
               const std::string& name) {
  const auto found = reporter.figures().find(benchmark);
  if (found == reporter.figures().end()) return 0;
  const auto value = found->second.counters.find(name);
  return value == found->second.counters.end() ? 0 : value->second;
}

double timeNs(const SummaryReporter& reporter, const std::string& benchmark) {
  const auto found = reporter.figures().find(benchmark);
  return found == reporter.figures().end() ? 0 : found->second.realTimeNs;
}

// Each section is printed only if its benchmark left figures, because a filter on the command line
// may select just some of them.
void printSummary(const SummaryReporter& r) {
  const auto has = [&](const char* name) { return r.figures().count(name) != 0; };
  if (r.figures().empty()) return;
  std::printf("\nFigures (medians over the repetitions):\n");
  if (has("CallerCostPerStatement")) {
    const char* b = "CallerCostPerStatement";
    // name is a prefix completed with "_median_ns" and "_p99_ns", whereas ratio is a whole counter
    // name, or null for rows that have nothing to be compared with.
    const auto line = [&](const char* label, const std::string& name, const char* ratio) {
      std::printf("  %-44s median %6.0f ns  p99 %7.0f ns", label,
                  counter(r, b, name + "_median_ns"), counter(r, b, name + "_p99_ns"));
      if (ratio != nullptr) std::printf("   ours/it %.2f", counter(r, b, ratio));
      std::printf("\n");
    };
    std::printf("  caller cost per statement\n");
    line("ours", "ours", nullptr);
    line("  a spin of that median, timed between them", "ours_spin", nullptr);
    line("spdlog, its default queue (callers may wait)", "spdlog", "ours_over_spdlog");
    line("spdlog, its queue never full", "spdlog_nowait", "ours_over_spdlog_nowait");
    line("spdlog, never full, fmt::streamed of a stream", "spdlog_streamed",
         "ours_over_spdlog_streamed");
    line("glog, LOG(WARNING) <<, its caller writing", "glog", "ours_over_glog");
  }
  if (has("ThroughputMillionLines")) {
    const char* b = "ThroughputMillionLines";
    std::printf("  1,000,000 statements         ours   %9.0f lines/s\n",
                counter(r, b, "ours_lines_per_s"));
    // These ratios divide lines per second, so above 1 means ours is faster; in the caller cost
    // rows, which divide times, below 1 does.
    std::printf("                               spdlog %9.0f lines/s   ours/spdlog %.2f\n",
                counter(r, b, "spdlog_lines_per_s"), counter(r, b, "ours_over_spdlog"));
    std::printf("                               floor  %9.0f lines/s   ours/floor  %.2f\n",
                counter(r, b, "floor_lines_per_s"), counter(r, b, "ours_over_floor"));
  }
  if (has("FormatLogLine"))
    std::printf("  formatLogLine                %6.0f ns\n", timeNs(r, "FormatLogLine"));
  if (has("WideToUtf8"))
    std::printf("  wideToUtf8, 60 characters    %6.0f ns\n", timeNs(r, "WideToUtf8"));
  for (const char* b : {"FolderListing100k", "FolderListing100kWarmHeap"}) {
    if (!has(b)) continue;
    std::printf(
        "  100,000 entries, %s   getFolderListing %5.1f ms (%5.0f page faults), "
        "raw loop %5.1f ms, ratio %.2f\n",
        b == std::string("FolderListing100k") ? "cold heap" : "warm heap", counter(r, b, "ours_ms"),
        counter(r, b, "ours_page_faults"), counter(r, b, "raw_ms"), counter(r, b, "ours_over_raw"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::registerColdFolderListing();
  bench::registerLoggingBenchmarks();
  bench::registerWarmFolderListing();
  // Initialize takes the library's own flags out of argv, so whatever remains for the next check
  // is a mistyped or unknown argument.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The reporter holds its own copies of the figures, so they can still be read after Shutdown.
  printSummary(reporter);
  return 0;
}
