// Log levels with the interface of g3log 2.x: a value and a text, the predefined levels as
// constants.
#pragma once

#include <string>

struct LEVELS {
  LEVELS(int id, const std::string& idtext) : value(id), text(idtext) {}
  LEVELS(const LEVELS& other) = default;
  LEVELS& operator=(const LEVELS& other) = default;
  bool operator==(const LEVELS& rhs) const { return value == rhs.value && text == rhs.text; }

  int value;
  std::string text;
};

namespace g3 {
static const int kDebugValue = 100;
static const int kInfoValue = 300;
static const int kWarningValue = 500;
static const int kFatalValue = 1000;
static const int kInternalFatalValue = 2000;
}  // namespace g3

// The levels as upstream g3log declares them: objects that hold a std::string, made before main.
// NOLINTBEGIN(cert-err58-cpp)
const LEVELS DEBUG{g3::kDebugValue, "DEBUG"};
const LEVELS INFO{g3::kInfoValue, "INFO"};
const LEVELS WARNING{g3::kWarningValue, "WARNING"};
const LEVELS FATAL{g3::kFatalValue, "FATAL"};

namespace g3 {
namespace internal {
const LEVELS CONTRACT{g3::kInternalFatalValue, "CONTRACT"};
const LEVELS FATAL_SIGNAL{g3::kInternalFatalValue + 1, "FATAL_SIGNAL"};
const LEVELS FATAL_EXCEPTION{g3::kInternalFatalValue + 2, "FATAL_EXCEPTION"};
// NOLINTEND(cert-err58-cpp)
}  // namespace internal

// Without dynamic levels every level is enabled.
inline bool logLevel(const LEVELS& /*level*/) { return true; }
}  // namespace g3
