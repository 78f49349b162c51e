/*
 * Splits seconds since 1970 into calendar fields with the C runtime's 64-bit calls, where zero
 * means success.
 */
#include <time.h>

#include "tavrin/g3integration/calendar_time.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

std::tm utcCalendarTime(std::int64_t seconds) {
  const __time64_t value = seconds;
  std::tm fields{};
  // A failed call may leave the fields at -1, hence the reset.
  if (_gmtime64_s(&fields, &value) != 0) fields = std::tm{};
  return fields;
}

std::tm localCalendarTime(std::int64_t seconds) {
  const __time64_t value = seconds;
  std::tm fields{};
  if (_localtime64_s(&fields, &value) != 0) fields = std::tm{};
  return fields;
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
