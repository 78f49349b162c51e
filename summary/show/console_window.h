// The console window of a reader that was started from Explorer (a folder or zip dropped on the
// exe): Windows made that console for the reader alone and closes it when the reader ends.
//
// Failures: none reported; when the console cannot be read, the reader ends without waiting.
#pragma once

namespace DiagnosticSummary {

// When the console was made for this process alone and its output goes there, asks for a key
// and waits for it, so that the report can be read. Returns at once otherwise: started from a
// Command Prompt, output redirected, no console, or a system without such windows.
void waitForKeyInOwnConsole();

}  // namespace DiagnosticSummary
