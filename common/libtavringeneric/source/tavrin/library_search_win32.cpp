#include <windows.h>

#include "tavrin/library_search.h"

// The manifest names Windows 10 and 11, which all have this call.
static_assert(_WIN32_WINNT >= 0x0A00, "the build targets Windows 10 and 11");

namespace TavrinDesk {

void limitLibrarySearchToSystemFolder() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

}  // namespace TavrinDesk
