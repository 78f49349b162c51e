// Standard output as the tool writes it.
#pragma once

namespace DiagnosticApp {

// Writes "\n" as a bare line feed on every system (no CR inserted by a text-mode stream).
void useBinaryStandardOutput();

}  // namespace DiagnosticApp
