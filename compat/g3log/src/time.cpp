/*
 * Converts high-resolution times to system clock times by their distance from one paired reading
 * of both clocks.
 */
#include "g3log/time.hpp"

namespace g3 {
namespace {
struct ClockPair {
  high_resolution_time_point hr = std::chrono::high_resolution_clock::now();
  system_time_point sys = std::chrono::system_clock::now();
};
}  // namespace

system_time_point to_system_time(const high_resolution_time_point& ts) {
  static const ClockPair pair;  // read once per process, thread-safe
  // A ts 5 ms before pair.hr gives 5 ms before pair.sys.
  return pair.sys + std::chrono::duration_cast<std::chrono::system_clock::duration>(ts - pair.hr);
}
}  // namespace g3
