#include "read/netstat_text.h"

#include <algorithm>

#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

// cp850's characters for its bytes 0x80 to 0xFF, as Windows maps them.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// How much of the start tells UTF-16 without a mark: netstat's first lines.
constexpr std::size_t kSniffedBytes = 512;

// ASCII text in UTF-16LE: most second bytes NUL, most first bytes not (a file of zeros, as a
// lost write leaves, is no text).
bool looksUtf16Little(std::string_view bytes) {
  const std::size_t units = std::min(bytes.size(), kSniffedBytes) / 2;
  std::size_t firstNul = 0;
  std::size_t secondNul = 0;
  for (std::size_t i = 0; i < units; ++i) {
    firstNul += bytes[2 * i] == '\0' ? 1 : 0;
    secondNul += bytes[2 * i + 1] == '\0' ? 1 : 0;
  }
  return secondNul * 2 > units && firstNul * 2 < units;
}

// Whether line is UTF-8. A NUL (the zeros of a lost write) says nothing about the code page, but
// validUtf8Length stops at it.
bool isUtf8(std::string_view line) {
  while (true) {
    const std::size_t valid = TavrinDesk::validUtf8Length(line);
    if (valid == line.size()) return true;
    if (line[valid] != '\0') return false;
    line.remove_prefix(valid + 1);
  }
}

std::size_t cp850Length(std::string_view line) {
  std::size_t length = 0;
  for (const char byte : line) {
    const auto b = static_cast<unsigned char>(byte);
    length += b < 0x80 ? 1 : TavrinDesk::utf8Length(kCp850[b - 0x80]);
  }
  return length;
}

// Hands each line of text, with its line feed, to take.
template <typename Take>
void forEachLine(std::string_view text, Take take) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size() - 1);
    take(text.substr(0, end + 1));
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::string netstatText(std::string_view bytes) {
  const std::string_view mark = bytes.substr(0, 2);
  if (mark == "\xFF\xFE")
    return TavrinDesk::utf8OfUtf16Units(bytes.substr(2), TavrinDesk::ByteOrder::little);
  if (mark == "\xFE\xFF")
    return TavrinDesk::utf8OfUtf16Units(bytes.substr(2), TavrinDesk::ByteOrder::big);
  if (looksUtf16Little(bytes))
    return TavrinDesk::utf8OfUtf16Units(bytes, TavrinDesk::ByteOrder::little);
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) bytes.remove_prefix(kUtf8Mark.size());
  if (TavrinDesk::validUtf8Length(bytes) == bytes.size()) return std::string(bytes);

  // Measured first, so that the text is made at its size and never more than a quarter longer:
  // the file's bytes are held beside it.
  std::size_t size = 0;
  forEachLine(bytes, [&](std::string_view line) {
    size += isUtf8(line) ? line.size() : cp850Length(line);
  });
  const bool letters = size <= bytes.size() + bytes.size() / 4;
  std::string text;
  text.reserve(letters ? size : bytes.size());
  forEachLine(bytes, [&](std::string_view line) {
    if (isUtf8(line)) {
      text += line;
      return;
    }
    for (const char byte : line) {
      const auto b = static_cast<unsigned char>(byte);
      if (b < 0x80)
        text += byte;
      else if (letters)
        TavrinDesk::appendUtf8(text, kCp850[b - 0x80]);
      else
        text += '?';
    }
  });
  return text;
}

}  // namespace DiagnosticSummary
