// Listing a folder's entries for the log.
//
// Failures: a folder that cannot be read is logged (one Warning line) and lists nothing.
#pragma once

#include <string>
#include <vector>

namespace DiagnosticApp {

class OfflineSyncProcessDiagnostics {
 public:
  // The name of every entry directly inside folder, in the system's order, "." and ".." included
  // where the system reports them. A folder that cannot be read costs one Warning line naming it
  // and the system's error, and gives an empty list.
  static std::vector<std::wstring> getFolderListing(const std::wstring& folder);
};

}  // namespace DiagnosticApp
