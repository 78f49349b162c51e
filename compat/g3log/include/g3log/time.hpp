// Time points of log messages and their conversion to system time (g3log 2.x interface).
#pragma once

#include <chrono>

namespace g3 {
using system_time_point = std::chrono::time_point<std::chrono::system_clock>;
using high_resolution_time_point = std::chrono::time_point<std::chrono::high_resolution_clock>;

// Places a message time stamp on the system clock, relative to one pair of clock readings taken
// at first use, so later changes of the system clock do not shift logged times.
system_time_point to_system_time(const high_resolution_time_point& ts);
}  // namespace g3
