// Text from a returned file made valid UTF-8 for the reports.
//
// Failures: none but memory's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace DiagnosticSummary {

// The length of text's valid UTF-8 start, NUL excluded.
std::size_t validUtf8Length(std::string_view text);

// text as valid UTF-8: each broken piece and each NUL becomes U+FFFD, cut into pieces as the
// tool's own conversion cuts them. Checked in place; only text from the first bad byte on is
// rebuilt.
std::string validUtf8(std::string_view text);

}  // namespace DiagnosticSummary
