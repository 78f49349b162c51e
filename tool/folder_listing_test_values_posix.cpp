#include <cerrno>

#include "folder_listing_test_values.h"

namespace DiagnosticApp {
namespace testing {

const int kMissingFolderErrorCode = ENOENT;
// A directory read here returns 32 KB of entries at a time: the first read must not hold them all.
const int kVanishingFolderEntries = 3000;

}  // namespace testing
}  // namespace DiagnosticApp
