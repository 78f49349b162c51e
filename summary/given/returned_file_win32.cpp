/*
 * Opens a returned file with the Windows file calls, judges its kind from the open handle, and
 * reads from that handle at given offsets. The constructor leaves either a reason in problem_ or a
 * size, and read() gives fewer bytes when the file ends or a call fails.
 */
#include <windows.h>

#include <algorithm>

#include "given/returned_file.h"
#include "tavrin/error_text.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticSummary {

ReturnedFile::ReturnedFile(const std::filesystem::path& file)
    // FILE_FLAG_OPEN_REPARSE_POINT: a link or junction is opened itself, never followed.
    : file_(CreateFileW(file.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                        nullptr)) {
  if (!file_.valid()) {
    const DWORD error = GetLastError();
    exists_ = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
    problem_ = TavrinDesk::wideToUtf8(TavrinDesk::formatErrorLine(static_cast<int>(error), L""));
    return;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file_.get()) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file_.get(), &information)) {
    problem_ = kNotRegular;
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // Tested before the folder attribute, since a junction carries both and would otherwise be
    // called a folder.
    problem_ = kNotFollowed;
  } else if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    problem_ = kAFolder;
  } else {
    // Two 32-bit halves: high 1 and low 5 make 4294967301. The high one is widened first, as a
    // 32-bit value cannot be shifted by 32.
    size_ = (std::uintmax_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  }
}

std::string ReturnedFile::read(std::uintmax_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    const std::uintmax_t at = offset + done;
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    // ReadFile counts in 32 bits, so a longer read goes in pieces of 1 GiB at most.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1U << 30));
    DWORD got = 0;
    if (!ReadFile(file_.get(), bytes.data() + done, chunk, &got, &position) || got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace DiagnosticSummary
