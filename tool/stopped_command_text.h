// The log texts of the network commands' runner: a command that was stopped at its time or output
// limit, and a failure of the runner. The tool writes them and the reader (DiagnosticSummary)
// reads them back, so both take them from here.
#pragma once

namespace DiagnosticApp {

// The line reads: "runOfflineSyncProcessDiagnostics: " kCommandStopped <seconds>
// kCommandStoppedSeam <command line>.
constexpr wchar_t kCommandStopped[] = L"command stopped after ";
constexpr wchar_t kCommandStoppedSeam[] = L" s, its output so far kept: ";

// The line reads: "runOfflineSyncProcessDiagnostics: " kOutputCapped <MiB> kOutputCappedSeam
// <command line>.
constexpr wchar_t kOutputCapped[] = L"command stopped as its output passed ";
constexpr wchar_t kOutputCappedSeam[] = L" MiB, its output up to there kept: ";

// The line reads: "runOfflineSyncProcessDiagnostics: " <step's text> <command line>
// kRunnerFailureSeam "Error <code>: <system's text>", as a folder that cannot be listed does.
constexpr wchar_t kOutputNotCreated[] = L"output file not created, command not run: ";
constexpr wchar_t kCommandNotStarted[] = L"command not started: ";
constexpr wchar_t kJobNotMade[] = L"no job made for the command, what it starts may outlive it: ";
constexpr wchar_t kJobNotJoined[] =
    L"command not put into its job, what it starts may outlive it: ";
constexpr wchar_t kWaitFailed[] = L"waiting for the command failed, command ended: ";
constexpr wchar_t kRunnerFailureSeam[] = L" Error: ";

}  // namespace DiagnosticApp
