// The ordered set in which candidate install folders are kept and visited. Header-only: the
// reader of returned logs orders a run's folders with it too (log_texts.h).
//
// Failures: none; only memory can run out (std::bad_alloc).
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>

namespace DiagnosticApp {

// Orders wide strings by their UTF-16 code units as unsigned 16-bit values, a prefix before its
// extensions, no case folding. Where wchar_t holds UTF-32, a character above U+FFFF compares as
// its surrogate pair, so both builds visit folders in the same order.
struct Utf16Less {
  bool operator()(const std::wstring& left, const std::wstring& right) const {
    return std::lexicographical_compare(
        left.begin(), left.end(), right.begin(), right.end(),
        [](wchar_t a, wchar_t b) { return utf16Key(a) < utf16Key(b); });
  }

  // One number per character that orders like the character's UTF-16 units: the first unit in
  // the high half, the second (or 0 for a single unit, which sorts first) in the low half. Values
  // that UTF-16 cannot hold sort after everything, each apart.
  static std::uint64_t utf16Key(wchar_t c) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): a code unit or point, never negative
    const std::uint32_t value = static_cast<std::make_unsigned_t<wchar_t>>(c);
    if (value < 0x10000 || value > 0x10FFFF) return std::uint64_t{value} << 16;
    const std::uint32_t offset = value - 0x10000;
    const std::uint32_t lead = 0xD800 + (offset >> 10);
    const std::uint32_t trail = 0xDC00 + (offset & 0x3FF);
    return std::uint64_t{lead} << 16 | trail;
  }
};

using CandidateSet = std::set<std::wstring, Utf16Less>;

}  // namespace DiagnosticApp
