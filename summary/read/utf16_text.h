// UTF-16 text and single characters written as UTF-8, for the files Windows' tools save in
// UTF-16 and the code pages' letters.
//
// Failures: none but memory's; what is not UTF-16 becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace DiagnosticSummary {

enum class ByteOrder { little, big };

// bytes, without a byte-order mark, read as UTF-16 units in order, as UTF-8: a lone surrogate and
// half a unit at the end (a cut file) become U+FFFD, and U+0000 stays a NUL byte. The result is
// made at its final size, so it holds at most half again the bytes given (all text above U+07FF),
// half of them for ASCII.
std::string utf8OfUtf16Units(std::string_view bytes, ByteOrder order);

// Appends c, a Unicode scalar value, as UTF-8.
void appendUtf8(std::string& out, char32_t c);

}  // namespace DiagnosticSummary
