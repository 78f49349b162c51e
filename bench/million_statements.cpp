// Makes 1,000,000 statements into a log file and waits until the file is complete, nothing else:
// run it under /usr/bin/time -v for the peak resident memory of that run.
// Usage: million_statements ours|spdlog [COUNT]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_logging.h"
#include "spdlog_peer.h"

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "ours";
  const int count = argc > 2 ? std::atoi(argv[2]) : bench::kMillion;
  bench::ScratchFolder folder;
  const auto start = std::chrono::steady_clock::now();
  double made = 0;  // seconds until the last statement returned
  if (which == "ours") {
    bench::OurLogging logging(folder.path(), L"bench.log");
    for (int i = 0; i < count; ++i) bench::ourStatement(i);
    made = bench::secondsSince(start);
    logging.finish();
  } else if (which == "spdlog") {
    bench::SpdlogPeer spdlog(folder.path() / "bench.log");
    for (int i = 0; i < count; ++i) spdlog.statement(i);
    made = bench::secondsSince(start);
    spdlog.finish();
  } else {
    std::fprintf(stderr, "usage: million_statements ours|spdlog [COUNT]\n");
    return 2;
  }
  const double seconds = bench::secondsSince(start);
  const auto lines = bench::countLines(folder.path() / "bench.log");
  std::printf(
      "%s: %d statements made in %.2f s, file complete after %.2f s (%lld lines, %.0f "
      "lines/s)\n",
      which.c_str(), count, made, seconds, static_cast<long long>(lines), count / seconds);
  return lines == count ? 0 : 1;
}
