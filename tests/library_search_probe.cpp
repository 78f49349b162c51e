// For the library search test: loads planted_library.dll by name, after limiting the search as the
// tool and the reader do (without, with "unlimited"). The library, wherever it was found, says so
// itself.
#include <windows.h>

#include <cstring>

#include "tavrin/library_search.h"

int main(int argc, char* argv[]) {
  if (argc < 2 || std::strcmp(argv[1], "unlimited") != 0)
    TavrinDesk::limitLibrarySearchToSystemFolder();
  const HMODULE library = LoadLibraryW(L"planted_library.dll");
  if (library != nullptr) FreeLibrary(library);
  return 0;
}
