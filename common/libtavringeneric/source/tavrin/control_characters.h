// Control characters: C0 (U+0000 to U+001F), DEL (U+007F) and C1 (U+0080 to U+009F, among them
// CSI, OSC and ST). A terminal may obey any of them and CR or LF start a line, so text that a
// peer or a returned file supplies is never logged or shown with one raw. The tool's log and the
// reader's reports spell them out each in their own way, but by this one rule.
//
// Failures: none; text that is not UTF-8 simply holds fewer control characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace TavrinDesk {

constexpr bool isControlCharacter(char32_t code) {
  return code < 0x20U || (code >= 0x7FU && code <= 0x9FU);
}

struct ControlCharacter {
  char32_t code;
  std::size_t length;  // in bytes of UTF-8: 1 for C0 and DEL, 2 for C1
};

// The control character that starts at utf8[at], if one does. A byte of a broken sequence starts
// none; no byte of another character can be mistaken for one, so a scan may go byte by byte.
std::optional<ControlCharacter> controlCharacterAt(std::string_view utf8, std::size_t at);

// Whether utf8 holds a control character anywhere.
bool holdsControlCharacter(std::string_view utf8);

}  // namespace TavrinDesk
