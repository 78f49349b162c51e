// Conversion between wide text and UTF-8.
//
// Failures: none reported; what cannot be converted becomes U+FFFD, and a conversion the system
// refuses gives an empty result.
#pragma once

#include <string>
#include <string_view>

namespace TavrinDesk {

// Converts up to the first NUL; a unit that is no character (a lone surrogate) becomes U+FFFD.
std::string wideToUtf8(std::wstring_view text);

// Converts NUL-terminated UTF-8. Each broken piece becomes one U+FFFD: a byte that cannot start
// a sequence; a lead byte with the continuation bytes that follow it, up to the first byte that
// does not continue it or until it is complete; and a lead byte with a first continuation byte
// that makes an overlong form, a surrogate or a value above U+10FFFF (so ED A0 80 gives two).
std::wstring utf8ToWide(const char* text);

}  // namespace TavrinDesk
