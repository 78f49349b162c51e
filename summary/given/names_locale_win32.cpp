/*
 * Supplies a guard that holds nothing and leaves every locale untouched.
 */
#include "given/names_locale.h"

namespace DiagnosticSummary {

struct NamesLocale::Saved {};

NamesLocale::NamesLocale() = default;
// Defined here because unique_ptr can delete only a complete Saved.
NamesLocale::~NamesLocale() = default;

}  // namespace DiagnosticSummary
