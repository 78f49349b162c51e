/*
 * Switches standard output to binary, after flushing text buffered under the old mode.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "console.h"

namespace DiagnosticApp {

void useBinaryStandardOutput() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace DiagnosticApp
