// The console window of a reader that was started from Explorer (a folder or zip dropped on the
// exe): Windows made that console for the reader alone and closes it when the reader ends.
//
// Failures: none reported; when the console cannot be read, the reader ends without waiting, and
// its width is not known.
#pragma once

#include <cstddef>
#include <optional>

namespace DiagnosticSummary {

// The columns of the console (or terminal) that standard output goes to; none when it goes to a
// file or a pipe.
std::optional<std::size_t> consoleColumns();

// When the console was made for this process alone and its output goes there, asks for a key
// and waits for it, so that the report can be read. Returns at once otherwise: started from a
// Command Prompt, output redirected, no console, or a system without such windows.
void waitForKeyInOwnConsole();

}  // namespace DiagnosticSummary
