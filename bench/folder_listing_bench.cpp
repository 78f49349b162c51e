// getFolderListing of a folder with 100,000 entries against a bare opendir/readdir loop.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_cases.h"
#include "bench_logging.h"
#include "folder_listing.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEntries = 100000;

// Made on first use, removed when the program ends.
const ScratchFolder& hundredThousandEntries() {
  static const ScratchFolder folder;
  static const bool filled = [] {
    char name[32];
    for (int i = 0; i < kEntries; ++i) {
      std::snprintf(name, sizeof name, "entry-%06d.dat", i);
      const int fd = open((folder.path() / name).c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0) throw std::runtime_error("cannot create the entries");
      close(fd);
    }
    return true;
  }();
  (void)filled;
  return folder;
}

// The bare loop: every entry's name is read, nothing is kept.
std::size_t rawListing(const char* path) {
  DIR* dir = opendir(path);
  if (dir == nullptr) throw std::runtime_error("cannot open the folder");
  std::size_t total = 0;
  while (const dirent* entry = readdir(dir)) total += std::strlen(entry->d_name);
  closedir(dir);
  return total;
}

// The minor page faults of this thread so far: each is a first touch of a page of memory.
long pageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Both listings in each iteration, their order alternating; medians of the times and of the
// ratio per iteration.
void compareListings(benchmark::State& state) {
  const ScratchFolder& folder = hundredThousandEntries();
  const std::string narrow = folder.path().string();
  const std::wstring wide = folder.path().wstring();
  std::vector<double> ours, raw, ratios, faults;
  bool oursFirst = true;
  for ([[maybe_unused]] auto _ : state) {
    double oursSeconds = 0, rawSeconds = 0;
    const auto runOurs = [&] {
      const long faultsBefore = pageFaults();
      const auto start = Clock::now();
      const auto names = DiagnosticApp::OfflineSyncProcessDiagnostics::getFolderListing(wide).names;
      oursSeconds = secondsSince(start);
      faults.push_back(static_cast<double>(pageFaults() - faultsBefore));
      if (names.size() != kEntries + 2) state.SkipWithError("entries missing");
    };
    const auto runRaw = [&] {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(rawListing(narrow.c_str()));
      rawSeconds = secondsSince(start);
    };
    if (oursFirst) {
      runOurs(), runRaw();
    } else {
      runRaw(), runOurs();
    }
    oursFirst = !oursFirst;
    ours.push_back(oursSeconds * 1e3);
    raw.push_back(rawSeconds * 1e3);
    ratios.push_back(oursSeconds / rawSeconds);
  }
  state.counters["ours_ms"] = median(ours);
  state.counters["raw_ms"] = median(raw);
  state.counters["ours_over_raw"] = median(ratios);
  state.counters["ours_page_faults"] = median(faults);
}

// As a process meets the listing the first time: the 100,002 names (about 8 MB) and the list
// need memory that malloc asks from the system, page by page, and hands back when freed.
void FolderListing100k(benchmark::State& state) { compareListings(state); }

// In a process whose heap already holds that memory: malloc keeps what a listing frees, so the
// next one finds its pages in place. This changes malloc's settings for the rest of the process,
// so it runs last.
void FolderListing100kWarmHeap(benchmark::State& state) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  benchmark::DoNotOptimize(DiagnosticApp::OfflineSyncProcessDiagnostics::getFolderListing(
                               hundredThousandEntries().path().wstring())
                               .names.size());
  compareListings(state);
}

}  // namespace

void registerColdFolderListing() {
  // The library's registry owns the benchmark it makes here, which the analyzer cannot see.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
  benchmark::RegisterBenchmark("FolderListing100k", FolderListing100k)
      ->Iterations(21)
      ->Unit(benchmark::kMillisecond);
}

void registerWarmFolderListing() {
  // The library's registry owns the benchmark it makes here, which the analyzer cannot see.
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
  benchmark::RegisterBenchmark("FolderListing100kWarmHeap", FolderListing100kWarmHeap)
      ->Iterations(21)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
