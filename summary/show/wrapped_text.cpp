/*
 * Fits a text to a width one line at a time, keeping the text's own line feeds. A line that fits
 * passes through unchanged; for a longer one the blanks it may break at are marked first, then it
 * is cut there into words, which are packed greedily onto lines. No state outlasts a call, and the
 * result grows in one string handed down to the helper.
 */
#include "show/wrapped_text.h"

#include <algorithm>

namespace DiagnosticSummary {
namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 96 make
// one column.
std::size_t columns(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

// How far a continuation is indented: the line's blanks, and a numbered step's "12. " too.
std::size_t hangingIndent(std::string_view line) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  const std::size_t blanks = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  // "12. aaa" gives 4, the digits and ". "; "12 aaa" has no ". " after its number and gives 0, its
  // blanks alone.
  if (at > blanks && line.substr(at, 2) == ". ") return at + 2;
  return blanks;
}

// Which blanks of the line may end a line: not inside quotes or an unbreakable text, nor the
// indentation's, nor the one between an option and its value ("--language de").
std::vector<bool> breakable(std::string_view line, const std::vector<std::string>& unbreakable) {
  std::vector<bool> may(line.size(), false);
  bool quoted = false;
  const std::size_t start = line.find_first_not_of(' ');
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A quote that is never closed keeps the rest of the line unbroken.
    if (line[i] == '"') quoted = !quoted;
    may[i] = line[i] == ' ' && !quoted && start != std::string_view::npos && i > start;
  }
  for (std::size_t at = line.find(" --"); at != std::string_view::npos;
       at = line.find(" --", at + 1)) {
    const std::size_t end = line.find(' ', at + 1);
    if (end != std::string_view::npos) may[end] = false;
  }
  // The search above needs a blank before "--", so an option opening an unindented line is caught
  // only here.
  if (line.substr(start == std::string_view::npos ? 0 : start, 2) == "--") {
    const std::size_t end = line.find(' ', start);
    if (end != std::string_view::npos) may[end] = false;
  }
  for (const auto& text : unbreakable) {
    if (text.empty()) continue;
    for (std::size_t at = line.find(text); at != std::string_view::npos;
         at = line.find(text, at + 1))
      std::fill(may.begin() + static_cast<std::ptrdiff_t>(at),
                may.begin() + static_cast<std::ptrdiff_t>(at + text.size()), false);
  }
  return may;
}

void wrapLine(std::string_view line, std::size_t width, const std::vector<std::string>& unbreakable,
              std::string& out) {
  if (columns(line) <= width) {
    out += line;
    return;
  }
  const std::vector<bool> may = breakable(line, unbreakable);
  // At most half the width, so that a deep indentation still leaves room for words.
  const std::size_t indent = std::min(hangingIndent(line), width / 2);
  // The words between breakable blanks, each with the blanks before it.
  std::vector<std::string_view> words;
  std::size_t from = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Only the first blank of a run cuts: "aaa   bbb" gives "aaa" and "   bbb", and a word moved
    // to a new line loses those blanks.
    if (!may[i] || (i > 0 && may[i - 1])) continue;
    words.push_back(line.substr(from, i - from));
    from = i;
  }
  words.push_back(line.substr(from));
  std::string current;
  for (const auto word : words) {
    const std::string_view bare = word.substr(std::min(word.find_first_not_of(' '), word.size()));
    // With nothing gathered yet there is no line to end, so a first word wider than the width is
    // not preceded by an empty line.
    if (!current.empty() && columns(current) + columns(word) > width) {
      out += current + "\n";
      current = std::string(indent, ' ') + std::string(bare);
    } else {
      current += word;
    }
  }
  out += current;
}

}  // namespace

std::string wrappedText(std::string_view text, std::size_t width,
                        const std::vector<std::string>& unbreakable) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    wrapLine(text.substr(0, end), width, unbreakable, out);
    if (end == std::string_view::npos) break;
    out += '\n';
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace DiagnosticSummary
