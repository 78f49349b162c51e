// Standard output as the tool writes it.
//
// Failures: none reported; output that cannot be switched stays as it was.
#pragma once

namespace DiagnosticApp {

// Writes "\n" as a bare line feed on every system (no CR inserted by a text-mode stream).
void useBinaryStandardOutput();

}  // namespace DiagnosticApp
