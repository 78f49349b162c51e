// One file of a returned folder, opened only when it is a regular file: without following a
// link (which could lead out of the folder) and without blocking (a FIFO named like a log would
// wait for a writer forever).
//
// Failures: none thrown; a file that cannot be opened, or is no regular file, says why in
// problem(); a read that fails gives fewer bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tavrin/handle_kinds.h"
#include "tavrin/scoped_handle.h"

namespace DiagnosticSummary {

// Why a name in the folder is not read, the same on each system.
inline constexpr const char* kNotFollowed = "a link, not followed";
inline constexpr const char* kAFolder = "a folder, not a file";
inline constexpr const char* kNotRegular = "not a regular file";

// A name in the folder (or the zip's own), as the notes show it.
inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

class ReturnedFile {
 public:
  explicit ReturnedFile(const std::filesystem::path& file);

  bool exists() const { return exists_; }                  // false: nothing by that name
  const std::string& problem() const { return problem_; }  // empty when it can be read
  std::uintmax_t size() const { return size_; }

  // Up to length bytes from offset.
  std::string read(std::uintmax_t offset, std::size_t length) const;

 private:
  TavrinDesk::ScopedHandle<TavrinDesk::FileHandle> file_;
  bool exists_ = true;
  std::string problem_;
  std::uintmax_t size_ = 0;
};

}  // namespace DiagnosticSummary
