// How wide the console is that a standard stream writes to, for a table that fits it.
//
// Failures: none; a stream that goes to a file or a pipe has no width, and a console whose size
// cannot be read counts 80 columns.
#pragma once

#include <cstddef>
#include <optional>

#include "show/standard_stream.h"

namespace DiagnosticSummary {

// Columns of the console's window; none when the stream is no console.
std::optional<std::size_t> consoleColumns(StandardStream stream);

}  // namespace DiagnosticSummary
