// For the command runner's test on Windows: prints "ran", then writes "inherited" into the handle
// whose value is its argument. Only a handle that this program inherited from its parent under
// that value can carry the text to the test, which holds the other end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  std::fputs("ran", stdout);
  std::fflush(stdout);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle comes as its number, by design
  const auto handle = reinterpret_cast<HANDLE>(std::strtoull(argv[1], nullptr, 10));
  DWORD written = 0;
  WriteFile(handle, "inherited", 9, &written, nullptr);
  return 0;
}
