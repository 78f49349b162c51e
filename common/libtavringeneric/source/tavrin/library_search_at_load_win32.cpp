// Linked into each exe itself, never from an archive (nothing refers to it, so a linker would
// leave it out): the library search is limited when the loader starts the exe.
// main would be too late: the stack protector's start-up (a constructor of libssp,
// run by the C runtime before main) asks for a random canary through CryptAcquireContextA, which
// loads bcrypt.dll and crypt32.dll by name. The loader calls an exe's TLS callbacks after its
// imports are loaded and before its entry point, so a callback comes before all of that.
#include <windows.h>

#include "tavrin/library_search.h"

namespace {

void NTAPI limitLibrarySearchAtLoad(PVOID /*module*/, DWORD reason, PVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) TavrinDesk::limitLibrarySearchToSystemFolder();
}

}  // namespace

// The loader calls the pointers between the C runtime's .CRT$XLA and .CRT$XLZ in the order of
// their sections' names: B comes before the C runtime's own callback (C) and winpthreads' (F).
// `used` keeps the compiler from dropping the unreferenced pointer; the linker keeps every
// .CRT$XL* section.
extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK tavrinDeskLimitLibrarySearch = limitLibrarySearchAtLoad;
