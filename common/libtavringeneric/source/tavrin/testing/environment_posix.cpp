// For tests: environment and time zone on POSIX.
#include <stdlib.h>
#include <time.h>

#include "tavrin/testing/environment.h"

namespace TavrinDesk {
namespace testing {

void setEnvironmentVariable(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

void reloadTimeZone() { tzset(); }

}  // namespace testing
}  // namespace TavrinDesk
