#include "read/netstat_text.h"

#include <algorithm>

#include "given/code_page.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

// The code pages a console's netstat and netsh write in, the first preferred where no word tells
// them apart: Western Europe's and the USA's, Russian, Japanese, Central Europe's, and the ANSI
// code pages an editor may have saved the file in.
constexpr unsigned kCodePages[] = {850, 437, 866, 932, 852, 1250, 1252};

// Words netstat and netsh print in the languages of those code pages, beyond ASCII: the states,
// the headings of the connections table, the firewall's fields.
constexpr std::string_view kWords[] = {
    "ABHÖREN",
    "ПРОСЛУШИВАНИЕ",
    "УСТАНОВЛЕНО",
    "ОЖИДАНИЕ",
    "Активные подключения",
    "Локальный адрес",
    "Внешний адрес",
    "Состояние",
    "Имя правила",
    "Включено",
    "ÉCOUTE",
    "État",
    "NASŁUCHIWANIE",
    "Aktywne połączenia",
    "NASLOUCHÁNÍ",
    "Místní adresa",
    "Aktivní připojení",
    "アクティブな接続",
    "ローカル アドレス",
    "外部アドレス",
    "状態",
    "プロトコル",
    "Dirección local",
    "Conexões ativas",
    "Endereço local",
};

// How many lines that are not UTF-8 are read in each code page to choose one: netstat's
// headings and states come early and again on every line.
constexpr std::size_t kSampledLines = 200;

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

// Hands each line of text, with its line feed, to take.
template <typename Take>
void forEachLine(std::string_view text, Take take) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size() - 1);
    take(text.substr(0, end + 1));
    text.remove_prefix(end + 1);
  }
}

// How many of the words the lines read as in the code page; lines it cannot read count against it.
long wordsIn(std::string_view bytes, const CodePageText& page) {
  long score = 0;
  std::size_t sampled = 0;
  forEachLine(bytes, [&](std::string_view line) {
    if (sampled >= kSampledLines || isUtf8(line)) return;
    ++sampled;
    const auto text = page(line);
    if (!text) {
      --score;
      return;
    }
    for (const std::string_view word : kWords)
      score += text->find(word) != std::string::npos ? 8 : 0;
  });
  return score;
}

// The code page whose reading of the lines that are not UTF-8 holds the most of the words.
unsigned codePageOf(std::string_view bytes) {
  unsigned best = kCodePages[0];
  long bestScore = 0;
  for (const unsigned page : kCodePages) {
    const long score = wordsIn(bytes, CodePageText(page));
    if (score > bestScore) {
      best = page;
      bestScore = score;
    }
  }
  return best;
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

  const CodePageText page(codePageOf(bytes));
  const CodePageText western(850);  // a line the chosen one cannot read: every byte is a letter
  // Never more than half again the file, whose bytes are held beside it.
  const std::size_t bound = bytes.size() + bytes.size() / 2;
  std::string text;
  text.reserve(bytes.size());
  bool letters = true;
  forEachLine(bytes, [&](std::string_view line) {
    if (isUtf8(line)) {
      text += line;
      return;
    }
    if (letters) {
      auto read = page(line);
      if (!read) read = western(line);
      if (read && text.size() + read->size() <= bound) {
        text += *read;
        return;
      }
      letters = false;
    }
    for (const char byte : line) text += static_cast<unsigned char>(byte) < 0x80U ? byte : '?';
  });
  return text;
}

}  // namespace DiagnosticSummary
