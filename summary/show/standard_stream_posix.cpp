/*
 * Moves bytes straight between the callers and the POSIX descriptors, with no buffer in between,
 * and starts a call again when a signal interrupts it.
 */
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "show/standard_stream.h"

namespace DiagnosticSummary {

bool writeStandard(StandardStream stream, std::string_view text) {
  const int descriptor = stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take only part: of 10 bytes with 4 taken, the next round sends the last 6.
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::size_t readStandardInput(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? 0 : static_cast<std::size_t>(got);
  }
}

void keepRunningOnClosedPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace DiagnosticSummary
