// For tests: environment variables and the local time zone, restored when the scope ends.
//
// Failures: none reported; a change the C runtime refuses leaves the variable as it was.
#pragma once

#include <cstdlib>
#include <string>

namespace TavrinDesk {
namespace testing {

// Sets the variable, or removes it when value is null.
void setEnvironmentVariable(const char* name, const char* value);

// Makes the C runtime read the TZ variable again.
void reloadTimeZone();

class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      hadValue_ = true;
      oldValue_ = old;
    }
    setEnvironmentVariable(name, value);
  }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;
  ~ScopedEnvironmentVariable() {
    setEnvironmentVariable(name_.c_str(), hadValue_ ? oldValue_.c_str() : nullptr);
  }

 private:
  std::string name_;
  bool hadValue_ = false;
  std::string oldValue_;
};

// A zone in the TZ form that both C runtimes read, e.g. "LOC-1" for one hour ahead of UTC.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : variable_("TZ", zone) { reloadTimeZone(); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  ~ScopedTimeZone() = default;

 private:
  // Declared before the variable, so destroyed after it: the reload sees the restored TZ.
  struct Reload {
    ~Reload() { reloadTimeZone(); }
  } reload_;
  ScopedEnvironmentVariable variable_;
};

}  // namespace testing
}  // namespace TavrinDesk
