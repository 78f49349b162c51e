// Finding the folder in which the sync client is installed.
//
// Failures: none reported; a path the system cannot examine only rules out that candidate.
#pragma once

#include <functional>
#include <string>

#include "diagnosticlog/candidate_set.h"

namespace DiagnosticApp {

class OfflineSyncProcess {
 public:
  // The first candidate, in candidate order, that holds the service program as a file, or empty
  // when the program's own path is unknown or no candidate holds it. Logs the selected folder.
  static std::wstring readExeParentDirectory();
};

// The folder of the program at programPath and the four default install folders.
CandidateSet installFolderCandidates(const std::wstring& programPath);

// The search itself, with the file system question handed in: visits the candidates in order,
// asks isFileAt for each one's service program path and logs and returns the first match.
std::wstring selectInstallFolder(const std::wstring& programPath,
                                 const std::function<bool(const std::wstring&)>& isFileAt);

}  // namespace DiagnosticApp
