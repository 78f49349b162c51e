// For tests: environment and time zone of the C runtime on Windows.
#include <stdlib.h>
#include <time.h>

#include "tavrin/testing/environment.h"

namespace TavrinDesk {
namespace testing {

void setEnvironmentVariable(const char* name, const char* value) {
  // An empty value removes the variable.
  _putenv_s(name, value != nullptr ? value : "");
}

void reloadTimeZone() { _tzset(); }

}  // namespace testing
}  // namespace TavrinDesk
