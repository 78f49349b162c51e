#include <unistd.h>

#include <cerrno>

#include "show/standard_stream.h"

namespace DiagnosticSummary {

void writeStandard(StandardStream stream, std::string_view text) {
  const int descriptor = stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace DiagnosticSummary
