/*
 * Finds where reading the end of an overlong log starts, and trims the bytes read from there to
 * whole lines. logEndStart comes first; its result and the same mark then go to logEndFrom, which
 * needs the start for its note. For UTF-16 the start has to be even, as firstWholeLine steps
 * through the bytes in pairs.
 */
#include "given/log_end.h"

#include "diagnosticlog/log_texts.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

bool isUtf16(std::string_view mark) { return mark == "\xFF\xFE" || mark == "\xFE\xFF"; }

// Where the text starts whole: after its first line end. UTF-16's line end is two bytes, at an
// even place.
std::size_t firstWholeLine(const std::string& bytes, bool utf16, bool littleEndian) {
  if (!utf16) {
    const auto end = bytes.find('\n');
    return end == std::string::npos ? bytes.size() : end + 1;
  }
  const std::string_view lineEnd =
      littleEndian ? std::string_view("\n\0", 2) : std::string_view("\0\n", 2);
  // Only whole pairs are compared: U+010A is stored as 0A 01 in little endian, and a search for
  // the byte 0x0A would stop inside it.
  for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2) {
    if (std::string_view(bytes).substr(at, 2) == lineEnd) return at + 2;
  }
  return bytes.size() - bytes.size() % 2;
}

}  // namespace

std::uintmax_t logEndStart(std::uintmax_t size, std::uintmax_t bound, std::string_view mark) {
  const bool utf16 = isUtf16(mark);
  const std::uintmax_t unit = utf16 ? 2 : 1;
  // Needs size > bound, or the unsigned subtraction wraps. For size 101 and bound 40, UTF-16 gives
  // 61 + 1 - 2 = 60, and other text gives 61 - 1 = 60.
  return (size - bound) + (utf16 ? (size - bound) % 2 : 0) - unit;
}

std::string logEndFrom(std::string bytes, std::uintmax_t size, std::uintmax_t start,
                       std::string_view mark, std::vector<std::string>& notes) {
  const bool utf16 = isUtf16(mark);
  const std::size_t whole = firstWholeLine(bytes, utf16, mark == "\xFF\xFE");
  bytes.erase(0, whole);
  notes.push_back(std::string(Texts::kLogFileName.utf8()) + " holds " + std::to_string(size) +
                  " bytes; its first " + std::to_string(start + whole) +
                  " were skipped and the rest read from its first whole line on (line numbers "
                  "count from there)");
  if (utf16) bytes.insert(0, mark);
  return bytes;
}

std::string connectionsCutNote(std::uintmax_t size, std::uintmax_t bound) {
  return std::string(Texts::kConnectionsFileName) + " holds " + std::to_string(size) +
         " bytes; only its first " + std::to_string(bound) + " were read";
}

}  // namespace DiagnosticSummary
