// Hands command lines to the system's command interpreter.
#pragma once

#include <string>
#include <vector>

namespace DiagnosticApp {

// Runs each UTF-8 command line in turn, each to its end; results are not examined. No program
// from the current folder runs in place of the system's: the tool is usually started from a
// download folder, where a planted netstat.exe would otherwise win.
void runCommandLines(const std::vector<std::string>& commandLines);

// The folder as an absolute path, so that it names the same place while runCommandLines has the
// commands run elsewhere. An absolute folder is returned unchanged.
std::wstring absoluteFolder(const std::wstring& folder);

}  // namespace DiagnosticApp
