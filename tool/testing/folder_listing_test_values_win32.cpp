#include "folder_listing_test_values.h"

namespace DiagnosticApp {
namespace testing {

// FindFirstFileW on a pattern in a folder that does not exist: ERROR_PATH_NOT_FOUND, in words
// that differ between Windows, its languages and Wine, with the system's line break.
const char* const kMissingFolderError = "Error 3: .+\r\n";
// Creating and removing files costs far more here (under Wine); a few hundred entries suffice.
const int kVanishingFolderEntries = 300;

}  // namespace testing
}  // namespace DiagnosticApp
