// Text in one of Windows' code pages (by its number, also ISO 8859 and KOI8 ones) as UTF-8, by
// the system's own converter: iconv on POSIX,
// MultiByteToWideChar on Windows. The two agree on every character of the code pages the reader
// meets (cp437, cp850, cp852, cp866, cp932, cp1250, cp1252); a byte a code page leaves undefined
// may be refused by one and not the other.
//
// Failures: none thrown; bytes that are no text in the code page, or a code page the system
// lacks, give nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace DiagnosticSummary {

class CodePageText {
 public:
  explicit CodePageText(unsigned codePage);  // 850 for cp850, 932 for cp932, ...
  CodePageText(const CodePageText&) = delete;
  CodePageText& operator=(const CodePageText&) = delete;
  ~CodePageText();

  unsigned codePage() const { return codePage_; }
  // bytes as UTF-8; nothing when a byte, or a double-byte pair, is no character of the code page
  // (or is cut at the end).
  std::optional<std::string> operator()(std::string_view bytes) const;

 private:
  struct Converter;
  unsigned codePage_;
  std::unique_ptr<Converter> converter_;
};

}  // namespace DiagnosticSummary
