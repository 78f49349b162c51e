/*
 * Splits seconds since 1970 into calendar fields with the reentrant C calls, which fill the
 * caller's struct instead of one shared between threads.
 */
#include <time.h>

#include "tavrin/g3integration/calendar_time.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

std::tm utcCalendarTime(std::int64_t seconds) {
  const time_t value = static_cast<time_t>(seconds);
  std::tm fields{};
  // Fails when the year does not fit tm_year, an int.
  if (gmtime_r(&value, &fields) == nullptr) fields = std::tm{};
  return fields;
}

std::tm localCalendarTime(std::int64_t seconds) {
  const time_t value = static_cast<time_t>(seconds);
  std::tm fields{};
  if (localtime_r(&value, &fields) == nullptr) fields = std::tm{};
  return fields;
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
