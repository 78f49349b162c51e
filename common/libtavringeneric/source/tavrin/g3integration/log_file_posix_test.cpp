#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "tavrin/g3integration/log_file.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

// Another program keeps a lock on the file: the tool's log file opens all the same, after a
// bounded wait, with its mark and its lines.
TEST(LogFilePosix, LockKeptByAnotherProgramDoesNotStopTheOpen) {
  testing::TempFolder temp;
  const auto path = temp.path() / "test.log";
  const int holder = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  auto written = std::async(std::launch::async, [&path] {
    LogFile file(path.wstring());
    file.append("line\n");
  });
  // Far beyond the bounded wait; the lock is let go afterwards either way, so nothing hangs.
  const bool doneWhileLocked =
      written.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  close(holder);
  written.wait();
  EXPECT_TRUE(doneWhileLocked) << "the open waited for the lock until it was let go";
  EXPECT_EQ(testing::readFile(path), "\xEF\xBB\xBFline\n");
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
