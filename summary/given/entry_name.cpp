#include "given/entry_name.h"

#include "given/code_page.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

constexpr unsigned kUtf8 = 65001;

bool high(unsigned char b) { return b >= 0x80U; }

bool latinLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

bool cyrillicIn866(unsigned char b) {
  return (b >= 0x80U && b <= 0xAFU) || (b >= 0xE0U && b <= 0xF1U);
}

struct Cp932Reading {
  bool fits = true;
  bool twoInARow = false;
  bool backslashSecond = false;
};

Cp932Reading readAs932(std::string_view bytes) {
  Cp932Reading reading;
  bool previousDouble = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!high(b) || (b >= 0xA1U && b <= 0xDFU)) {  // ASCII, or a half-width katakana
      previousDouble = false;
      ++i;
      continue;
    }
    const bool lead = (b >= 0x81U && b <= 0x9FU) || (b >= 0xE0U && b <= 0xFCU);
    if (!lead || i + 1 == bytes.size()) {
      reading.fits = false;
      return reading;
    }
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (second < 0x40U || second == 0x7FU || second > 0xFCU) {
      reading.fits = false;
      return reading;
    }
    reading.twoInARow = reading.twoInARow || previousDouble;
    // A 0x5C second byte says Japanese only inside a word: at a word's end it may as well be a
    // separator after a Cyrillic letter.
    reading.backslashSecond =
        reading.backslashSecond ||
        (second == 0x5CU && i + 2 < bytes.size() && high(static_cast<unsigned char>(bytes[i + 2])));
    previousDouble = true;
    i += 2;
  }
  return reading;
}

// Every byte above ASCII a cp866 letter, in runs that no Latin letter touches.
bool readsAsCyrillicWords(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!high(b)) continue;
    if (!cyrillicIn866(b)) return false;
    const bool startsRun = i == 0 || !high(static_cast<unsigned char>(bytes[i - 1]));
    const bool endsRun = i + 1 == bytes.size() || !high(static_cast<unsigned char>(bytes[i + 1]));
    if (startsRun && i > 0 && latinLetter(static_cast<unsigned char>(bytes[i - 1]))) return false;
    if (endsRun && i + 1 < bytes.size() && latinLetter(static_cast<unsigned char>(bytes[i + 1])))
      return false;
  }
  return true;
}

}  // namespace

unsigned nameCodePage(std::string_view stored) {
  if (TavrinDesk::validUtf8Length(stored) == stored.size()) return kUtf8;
  const Cp932Reading japanese = readAs932(stored);
  const bool japaneseFits = japanese.fits && japanese.twoInARow;
  if (readsAsCyrillicWords(stored) && !(japaneseFits && japanese.backslashSecond)) return 866;
  if (japaneseFits) return 932;
  return 850;
}

std::string entryNameText(std::string_view stored) {
  const unsigned page = nameCodePage(stored);
  if (page == kUtf8) return std::string(stored);
  if (auto text = CodePageText(page)(stored)) return *std::move(text);
  // A pair cp932 leaves unassigned: every byte is a character in cp850.
  if (auto text = CodePageText(850)(stored)) return *std::move(text);
  return TavrinDesk::validUtf8(stored);
}

}  // namespace DiagnosticSummary
