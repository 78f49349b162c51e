// libarchive converts the entry names it reads through the thread's locale. In the C locale, the
// one a program has until it sets another, it can convert no name beyond ASCII and gives none
// ("Pathname cannot be converted"). While a NamesLocale lives, the thread's character set is
// UTF-8 on POSIX (only the thread's: the process's locale is left alone). On Windows the C locale
// is the one wanted: libarchive then keeps converted names as UTF-16 and a name it was not asked
// to convert as its stored bytes, so nothing changes there.
//
// Failures: none thrown; where no UTF-8 locale exists, the thread's locale stays as it was.
#pragma once

#include <memory>

namespace DiagnosticSummary {

class NamesLocale {
 public:
  NamesLocale();
  NamesLocale(const NamesLocale&) = delete;
  NamesLocale& operator=(const NamesLocale&) = delete;
  ~NamesLocale();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace DiagnosticSummary
