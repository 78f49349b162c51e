/*
 * Decodes code page bytes to UTF-8 in two steps, through UTF-16. The constructor asks Windows once
 * whether the page exists and keeps the answer in the Converter; a call reads that flag and leaves
 * nothing behind for the next text.
 */
#include <windows.h>

#include <climits>

#include "given/code_page.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticSummary {

struct CodePageText::Converter {
  bool known = false;
};

CodePageText::CodePageText(unsigned codePage)
    : codePage_(codePage), converter_(std::make_unique<Converter>()) {
  converter_->known = IsValidCodePage(codePage) != 0;
}

CodePageText::~CodePageText() = default;

std::optional<std::string> CodePageText::operator()(std::string_view bytes) const {
  // The API counts in int, so the size is bounded before the cast.
  if (!converter_->known || bytes.size() > INT_MAX / 2) return std::nullopt;
  // MultiByteToWideChar fails on a length of 0, which would turn empty text into a failure.
  if (bytes.empty()) return std::string();
  const int length = static_cast<int>(bytes.size());
  const int units =
      MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, bytes.data(), length, wide.data(),
                          units) != units)
    return std::nullopt;
  // wideToUtf8 stops at a NUL; the text may hold some (the zeros of a lost write).
  std::string text;
  // "a\0b" goes in two rounds: from 0 to 1 gives "a" and its NUL, from 2 to 3 gives "b", and from
  // = 4 ends the loop.
  for (std::size_t from = 0; from <= wide.size();) {
    auto end = wide.find(L'\0', from);
    if (end == std::wstring::npos) end = wide.size();
    text += TavrinDesk::wideToUtf8(std::wstring_view(wide).substr(from, end - from));
    if (end < wide.size()) text += '\0';
    from = end + 1;
  }
  return text;
}

}  // namespace DiagnosticSummary
