#include <windows.h>

#include "folder_listing_test_values.h"

namespace DiagnosticApp {
namespace testing {

// FindFirstFileW on a pattern in a folder that does not exist.
const int kMissingFolderErrorCode = ERROR_PATH_NOT_FOUND;
// Creating and removing files costs far more here (under Wine); a few hundred entries suffice.
const int kVanishingFolderEntries = 300;

}  // namespace testing
}  // namespace DiagnosticApp
