// For tests: paths to and from UTF-8 text in plain strings, which C++20's u8string and char8_t
// no longer give directly.
// Failures: none reported; invalid UTF-8 is converted as the path's constructor converts it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace TavrinDesk {
namespace testing {

inline std::string utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

inline std::filesystem::path utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace testing
}  // namespace TavrinDesk
