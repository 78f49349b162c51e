#include <locale.h>  // NOLINT(modernize-deprecated-headers): newlocale and uselocale are POSIX's

#include <clocale>

#include "given/names_locale.h"

namespace DiagnosticSummary {

struct NamesLocale::Saved {
  locale_t own = nullptr;
  locale_t previous = nullptr;
};

NamesLocale::NamesLocale() : saved_(std::make_unique<Saved>()) {
  // glibc has C.UTF-8 built in since 2.35; before it, distributions shipped it, or another.
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    saved_->own = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (saved_->own != nullptr) break;
  }
  if (saved_->own != nullptr) saved_->previous = uselocale(saved_->own);
}

NamesLocale::~NamesLocale() {
  if (saved_->own == nullptr) return;
  uselocale(saved_->previous);
  freelocale(saved_->own);
}

}  // namespace DiagnosticSummary
