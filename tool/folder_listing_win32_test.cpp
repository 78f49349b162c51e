#include <windows.h>

namespace DiagnosticApp {

// FindFirstFileW on a pattern in a folder that does not exist.
extern const int kMissingFolderErrorCode;
const int kMissingFolderErrorCode = ERROR_PATH_NOT_FOUND;

// Creating and removing files costs far more here (under Wine); a few hundred entries suffice.
extern const int kVanishingFolderEntries;
const int kVanishingFolderEntries = 300;

}  // namespace DiagnosticApp
