// Listing a folder's entries for the log.
//
// Failures: a folder that cannot be read is logged (one Warning line) and lists nothing; one whose
// listing stops part-way gives the entries read and the system's code.
#pragma once

#include <string>
#include <vector>

namespace DiagnosticApp {

struct FolderListing {
  std::vector<std::wstring> names;
  int partWayErrorCode = 0;  // the system's code when the listing stopped before its end
};

class OfflineSyncProcessDiagnostics {
 public:
  // The name of every entry directly inside folder, in the system's order, "." and ".." included
  // where the system reports them. A folder that cannot be read costs one Warning line naming it
  // and the system's error, and gives an empty list.
  static FolderListing getFolderListing(const std::wstring& folder);

  // The Warning line of a folder that could not be read, or not to its end: the folder and the
  // system's text for errorCode.
  static void logFolderError(const std::wstring& folder, int errorCode);
};

}  // namespace DiagnosticApp
