#include "folder_listing_test_values.h"

namespace DiagnosticApp {
namespace testing {

// ENOENT, in the C library's words.
const char* const kMissingFolderError = "Error 2: No such file or directory";
// A directory read here returns 32 KB of entries at a time: the first read must not hold them all.
const int kVanishingFolderEntries = 3000;

}  // namespace testing
}  // namespace DiagnosticApp
