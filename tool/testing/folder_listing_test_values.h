// For the folder listing's tests: what this system gives.
#pragma once

namespace DiagnosticApp {
namespace testing {

// A regular expression of the error text that a listing of a folder that does not exist logs.
extern const char* const kMissingFolderError;
// Entries enough that a listing and a removal of the folder, started together, meet part way.
extern const int kVanishingFolderEntries;

}  // namespace testing
}  // namespace DiagnosticApp
