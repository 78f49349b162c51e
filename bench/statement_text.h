// The text of the benchmarks' statements: about 60 characters with the number, a typical line of
// the diagnostics. Plain ASCII, so that the narrow text (for loggers with a narrow stream) and
// the wide one are the same characters.
#pragma once

#include <array>
#include <cstddef>

namespace bench {

inline constexpr char kStatementTextNarrow[] =
    "runOfflineSyncProcessDiagnostics: TavrinSyncService.exe #";

template <std::size_t N>
constexpr std::array<wchar_t, N> widened(const char (&text)[N]) {
  std::array<wchar_t, N> wide{};
  for (std::size_t i = 0; i < N; ++i) wide[i] = static_cast<wchar_t>(text[i]);
  return wide;
}

inline constexpr std::array kStatementTextWide = widened(kStatementTextNarrow);

}  // namespace bench
