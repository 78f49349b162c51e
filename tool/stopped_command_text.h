// The log text of a network command that was stopped at its bound. The tool writes it and the
// reader (DiagnosticSummary) reads it back, so both take it from here.
#pragma once

namespace DiagnosticApp {

// The line reads: "runOfflineSyncProcessDiagnostics: " kCommandStopped <seconds>
// kCommandStoppedSeam <command line>.
constexpr wchar_t kCommandStopped[] = L"command stopped after ";
constexpr wchar_t kCommandStoppedSeam[] = L" s, its output so far kept: ";

}  // namespace DiagnosticApp
