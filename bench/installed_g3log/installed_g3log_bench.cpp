// Upstream g3log's own `LOG(WARNING) <<` of the benchmarks' statement (its narrow text, then the
// number) into g3log's own FileSink, writing every line as it comes (as our sink does), timed as
// logging_bench times ours: the caller's cost per statement, and 1,000,000 statements until the
// worker is destroyed and the file complete.
// Usage: installed_g3log_bench [REPETITIONS]   (default 3)
// Prints one line a figure, `NAME VALUE`, each the median over the repetitions.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <g3log/filesink.hpp>
#include <g3log/g3log.hpp>
#include <g3log/logworker.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "caller_timing.h"
#include "statement_text.h"

namespace {

constexpr int kMillion = 1000000;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("tavrin-g3log-bench-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A worker with g3log's FileSink in folder, writing each message at once, made the active one.
std::unique_ptr<g3::LogWorker> startLogging(const std::filesystem::path& folder) {
  auto worker = g3::LogWorker::createLogWorker();
  worker->addSink(std::make_unique<g3::FileSink>("bench", folder.string() + "/", "g3log", 1),
                  &g3::FileSink::fileWrite);
  g3::initializeLogging(worker.get());
  return worker;
}

void statement(int i) { LOG(WARNING) << bench::kStatementTextNarrow << i; }

// The lines of the file g3log wrote in folder that hold a statement's text.
std::int64_t statementLines(const std::filesystem::path& folder) {
  std::int64_t lines = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".log") continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) lines += line.find(bench::kStatementTextNarrow) != line.npos;
  }
  return lines;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<double> medians, p99s, throughputs;
  for (int r = 0; r < repetitions; ++r) {
    {
      ScratchFolder folder;
      auto worker = startLogging(folder.path());
      const bench::CallerSpreads spreads = bench::calibratedCallerCost(statement);
      worker.reset();
      if (statementLines(folder.path()) != std::int64_t{2} * bench::kCallerStatements) {
        std::fprintf(stderr, "installed g3log: lines lost\n");
        return 1;
      }
      medians.push_back(spreads.statement.median);
      p99s.push_back(spreads.statement.p99);
    }
    {
      ScratchFolder folder;
      auto worker = startLogging(folder.path());
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kMillion; ++i) statement(i);
      worker.reset();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (statementLines(folder.path()) != kMillion) {
        std::fprintf(stderr, "installed g3log: lines lost\n");
        return 1;
      }
      throughputs.push_back(kMillion / seconds);
    }
  }
  std::printf("caller_median_ns %.0f\n", median(medians));
  std::printf("caller_p99_ns %.0f\n", median(p99s));
  std::printf("lines_per_s %.0f\n", median(throughputs));
  return 0;
}
