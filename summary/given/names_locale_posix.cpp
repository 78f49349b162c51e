#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale and uselocale are POSIX's

#include <clocale>

#include "given/names_locale.h"

namespace DiagnosticSummary {

struct NamesLocale::Saved {
  locale_t own = nullptr;
  locale_t previous = nullptr;
};

NamesLocale::NamesLocale() : saved_(std::make_unique<Saved>()) {
  saved_->own = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (saved_->own != nullptr) saved_->previous = uselocale(saved_->own);
}

NamesLocale::~NamesLocale() {
  if (saved_->own == nullptr) return;
  uselocale(saved_->previous);
  freelocale(saved_->own);
}

}  // namespace DiagnosticSummary
