#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>

#include "tavrin/g3integration/log_file.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

// Another program locks the whole file: lines written meanwhile may be lost, but the writer
// waits for the lock once at most, not once per line (a hundred lines would take fifty seconds;
// the bound below is half that, so that a loaded machine cannot reach it), and the next line
// after the lock is gone lands at the end.
TEST(LogFileWin32, WholeFileLockedByAnotherProgramDelaysTheWriterOnce) {
  testing::TempFolder temp;
  const auto path = temp.path() / "test.log";
  LogFile file(path.wstring());
  ASSERT_TRUE(file.isOpen());
  const HANDLE other =
      CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
  auto elapsed = std::async(std::launch::async, [&file] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) file.append("while locked\n");
    return std::chrono::steady_clock::now() - start;
  });
  // Far beyond the bounded wait; the lock is let go afterwards either way, so nothing hangs.
  const bool doneWhileLocked =
      elapsed.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  UnlockFileEx(other, 0, MAXDWORD, MAXDWORD, &whole);
  CloseHandle(other);
  EXPECT_TRUE(doneWhileLocked) << "the writer waited for the lock until it was let go";
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(elapsed.get()).count(), 25);

  file.append("after\n");
  const std::string content = testing::readFile(path);
  EXPECT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(content.substr(content.size() - 6), "after\n");
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
