// For the folder listing's tests: what this system gives.
#pragma once

namespace DiagnosticApp {
namespace testing {

// The system's code for a listing of a folder that does not exist.
extern const int kMissingFolderErrorCode;
// Entries enough that a listing and a removal of the folder, started together, meet part way.
extern const int kVanishingFolderEntries;

}  // namespace testing
}  // namespace DiagnosticApp
