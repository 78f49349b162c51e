// For the library search test: loads planted_library.dll, which lies beside this program, by name,
// after limiting the search as the tool's main does first (without, with "unlimited"), and prints
// "loaded" or "not loaded".
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "library_search.h"

int main(int argc, char* argv[]) {
  if (argc < 2 || std::strcmp(argv[1], "unlimited") != 0)
    DiagnosticApp::limitLibrarySearchToSystemFolder();
  const HMODULE library = LoadLibraryW(L"planted_library.dll");
  std::puts(library != nullptr ? "loaded" : "not loaded");
  if (library != nullptr) FreeLibrary(library);
  return 0;
}
