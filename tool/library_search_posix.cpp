#include "library_search.h"

namespace DiagnosticApp {

// The POSIX build loads no library by name.
void limitLibrarySearchToSystemFolder() {}

}  // namespace DiagnosticApp
