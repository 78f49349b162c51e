// Calendar fields of a moment given in whole seconds since 1970-01-01 00:00:00 UTC.
// Failures: all fields are zero when the C runtime cannot represent the moment.
#pragma once

#include <cstdint>
#include <ctime>

namespace TavrinDesk {
namespace Log {
namespace g3integration {

std::tm utcCalendarTime(std::int64_t seconds);

// Under the machine's time zone and daylight-saving rules.
std::tm localCalendarTime(std::int64_t seconds);

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
