// For the hardening test: copies its argument into an eight-byte buffer with strcpy, which the
// build's _FORTIFY_SOURCE checks against the buffer's size; a longer argument must end the
// process there rather than overwrite the stack. Prints what it copied.
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
  if (argc != 2) return 2;
  char buffer[8];
  // NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.strcpy): the overflow is the test
  std::strcpy(buffer, argv[1]);
  std::puts(buffer);
  return 0;
}
