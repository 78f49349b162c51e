// The ordered set in which candidate install folders are kept and visited.
//
// Failures: none; only memory can run out (std::bad_alloc).
#pragma once

#include <set>
#include <string>

namespace DiagnosticApp {

// Orders wide strings by their UTF-16 code units as unsigned 16-bit values, a prefix before its
// extensions, no case folding. Where wchar_t holds UTF-32, a character above U+FFFF compares as
// its surrogate pair, so both builds visit folders in the same order.
struct Utf16Less {
  bool operator()(const std::wstring& left, const std::wstring& right) const;
};

using CandidateSet = std::set<std::wstring, Utf16Less>;

}  // namespace DiagnosticApp
