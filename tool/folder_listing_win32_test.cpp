#include <windows.h>

namespace DiagnosticApp {

// FindFirstFileW on a pattern in a folder that does not exist.
extern const int kMissingFolderErrorCode;
const int kMissingFolderErrorCode = ERROR_PATH_NOT_FOUND;

}  // namespace DiagnosticApp
