// What the reader's tests share (one test program, one unity batch): where the recorded folders
// are, and libarchive's writer into memory.
#pragma once

#include <archive.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace DiagnosticSummary::Testing {

inline const std::filesystem::path kRecordedFolders = DIAGNOSTICSUMMARY_FOLDERS;

// libarchive's write callback: appends to the std::string its data points to.
inline la_ssize_t appendBytes(archive* /*handle*/, void* data, const void* buffer,
                              std::size_t length) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

}  // namespace DiagnosticSummary::Testing
