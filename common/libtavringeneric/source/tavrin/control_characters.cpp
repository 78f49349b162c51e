#include "control_characters.h"

namespace TavrinDesk {

std::optional<ControlCharacter> controlCharacterAt(std::string_view utf8, std::size_t at) {
  if (at >= utf8.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[at]);
  if (lead < 0x80U) {
    if (isControlCharacter(lead)) return ControlCharacter{lead, 1};
    return std::nullopt;
  }
  // Only a two-byte sequence reaches down to C1 (C2 80 to C2 9F); C0 and C1 leads are overlong.
  if (lead < 0xC2U || lead > 0xDFU || at + 1 >= utf8.size()) return std::nullopt;
  const auto second = static_cast<unsigned char>(utf8[at + 1]);
  if ((second & 0xC0U) != 0x80U) return std::nullopt;
  const char32_t code = (char32_t{lead} & 0x1FU) << 6U | (char32_t{second} & 0x3FU);
  if (isControlCharacter(code)) return ControlCharacter{code, 2};
  return std::nullopt;
}

bool holdsControlCharacter(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (controlCharacterAt(utf8, i)) return true;
  }
  return false;
}

}  // namespace TavrinDesk
