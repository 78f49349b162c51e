// What the reader's tests share: where the recorded folders are, and archives written with
// libarchive into memory, as archivers write them.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DiagnosticSummary::Testing {

inline const std::filesystem::path kRecordedFolders = DIAGNOSTICSUMMARY_FOLDERS;

// libarchive's write callback: appends to the std::string its data points to.
inline la_ssize_t appendBytes(archive* /*handle*/, void* data, const void* buffer,
                              std::size_t length) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

// An entry's default modification time: 2027-01-15 08:00:00 UTC.
inline constexpr std::int64_t kEntryTime = 1800000000;

struct ArchiveEntry {
  std::string path;  // '/' between its parts; ending in '/' for a folder
  std::string bytes;
  std::int64_t time = kEntryTime;
};

using Setter = int (*)(archive*);

// The writer's setters by name, each called directly: the Windows build links only the parts
// of libarchive that it uses, and the by-name look-ups would take in every format.
inline Setter setterOf(std::string_view name) {
  const std::pair<std::string_view, Setter> setters[] = {
      {"zip", archive_write_set_format_zip},     {"7zip", archive_write_set_format_7zip},
      {"ustar", archive_write_set_format_ustar}, {"pax", archive_write_set_format_pax},
      {"none", archive_write_add_filter_none},   {"gzip", archive_write_add_filter_gzip},
      {"xz", archive_write_add_filter_xz},
  };
  for (const auto& [named, setter] : setters) {
    if (named == name) return setter;
  }
  ADD_FAILURE() << "no setter " << name;
  return nullptr;
}

// An archive of the entries in a format ("zip", "7zip", "ustar", "pax"), through a filter
// ("none", "gzip", "xz"), with the writer's options ("zip:compression=store").
inline std::string archiveOf(const char* format, const char* filter, const char* options,
                             const std::vector<ArchiveEntry>& entries) {
  std::string out;
  archive* handle = archive_write_new();
  const Setter setFormat = setterOf(format);
  const Setter addFilter = setterOf(filter);
  const bool opened =
      setFormat && addFilter && setFormat(handle) == ARCHIVE_OK &&
      addFilter(handle) == ARCHIVE_OK &&
      (*options == '\0' || archive_write_set_options(handle, options) == ARCHIVE_OK) &&
      archive_write_open(handle, &out, nullptr, appendBytes, nullptr) == ARCHIVE_OK;
  if (!opened) {
    ADD_FAILURE() << format << " " << filter << " " << options << ": "
                  << archive_error_string(handle);
    archive_write_free(handle);
    return out;
  }
  for (const auto& e : entries) {
    archive_entry* entry = archive_entry_new();
    const bool folder = !e.path.empty() && e.path.back() == '/';
    archive_entry_copy_pathname(entry, e.path.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    archive_entry_set_filetype(entry, folder ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, folder ? 0755 : 0644);
    archive_entry_set_mtime(entry, e.time, 0);
    EXPECT_EQ(archive_write_header(handle, entry), ARCHIVE_OK)
        << e.path << ": " << archive_error_string(handle);
    if (!e.bytes.empty()) {
      EXPECT_EQ(archive_write_data(handle, e.bytes.data(), e.bytes.size()),
                static_cast<la_ssize_t>(e.bytes.size()));
    }
    archive_entry_free(entry);
  }
  EXPECT_EQ(archive_write_close(handle), ARCHIVE_OK);
  archive_write_free(handle);
  return out;
}

}  // namespace DiagnosticSummary::Testing
