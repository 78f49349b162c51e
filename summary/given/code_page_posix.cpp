#include <iconv.h>

#include <array>
#include <cerrno>

#include "given/code_page.h"

namespace DiagnosticSummary {
namespace {

// iconv_open's failure is the handle (iconv_t)-1.
iconv_t noConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): iconv's own value
}

}  // namespace

struct CodePageText::Converter {
  iconv_t handle = noConverter();
  bool open() const { return handle != noConverter(); }
};

CodePageText::CodePageText(unsigned codePage)
    : codePage_(codePage), converter_(std::make_unique<Converter>()) {
  // iconv's names for the code pages Windows numbers beyond its "CP" ones (ISO 8859, KOI8).
  std::string name = "CP" + std::to_string(codePage);
  if (codePage >= 28591 && codePage <= 28605) name = "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage == 20866) name = "KOI8-R";
  if (codePage == 21866) name = "KOI8-U";
  if (codePage == 20127) name = "ASCII";
  converter_->handle = iconv_open("UTF-8", name.c_str());
}

CodePageText::~CodePageText() {
  if (converter_->open()) iconv_close(converter_->handle);
}

std::optional<std::string> CodePageText::operator()(std::string_view bytes) const {
  if (!converter_->open()) return std::nullopt;
  iconv(converter_->handle, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  std::string text;
  text.reserve(bytes.size() * 2);
  std::array<char, 1024> chunk{};
  // iconv's input is char* by its old signature; it does not write through it.
  char* in = const_cast<char*>(bytes.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* out = chunk.data();
    std::size_t outLeft = chunk.size();
    const std::size_t done = iconv(converter_->handle, &in, &inLeft, &out, &outLeft);
    text.append(chunk.data(), chunk.size() - outLeft);
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
  }
  return text;
}

}  // namespace DiagnosticSummary
