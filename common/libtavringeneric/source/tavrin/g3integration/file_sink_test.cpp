#include "tavrin/g3integration/file_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tavrin/g3integration/log_line_format.h"
#include "tavrin/log.h"
#include "tavrin/testing/temp_folder.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {
namespace {

const std::string kMark = "\xEF\xBB\xBF";

g3::LogMessage makeMessage(const LEVELS& level, const std::string& text) {
  g3::LogMessage message("file.cpp", 1, "function", level);
  message.write() = text;
  return message;
}

// Hands over a copy, as g3log does, and returns the line the sink should write for it.
std::string send(FileSink& sink, const g3::LogMessage& message) {
  g3::LogMessage copy = message;
  sink.receiveLogMessage(g3::LogMessageMover(std::move(copy)));
  return formatLogLine(message);
}

class FileSinkTest : public ::testing::Test {
 protected:
  std::wstring folder() const { return temp_.path().wstring(); }
  std::filesystem::path file() const { return temp_.path() / "test.log"; }
  std::string content() const { return testing::readFile(file()); }

  testing::TempFolder temp_;
};

TEST_F(FileSinkTest, NewFileStartsWithTheMarkThenTheLines) {
  std::string expected = kMark;
  {
    FileSink sink(folder(), L"test.log", 3);
    EXPECT_EQ(content(), kMark) << "the mark is written when the file is opened";
    expected += send(sink, makeMessage(WARNING, "one"));
    expected += send(sink, makeMessage(INFO, "two\nthree"));
    expected += send(sink, makeMessage(semiFATAL, ""));
    EXPECT_EQ(content(), expected) << "each line is in the file once it is received";
  }
  EXPECT_EQ(content(), expected);
  EXPECT_NE(expected.find("two\nthree\n"), std::string::npos);
}

TEST_F(FileSinkTest, LaterSinksAppendWithoutASecondMark) {
  std::string expected = kMark;
  {
    FileSink first(folder(), L"test.log", 3);
    expected += send(first, makeMessage(WARNING, "first run"));
  }
  {
    FileSink second(folder(), L"test.log", 3);
    expected += send(second, makeMessage(WARNING, "second run"));
  }
  EXPECT_EQ(content(), expected);
}

TEST_F(FileSinkTest, WritersSharingTheFileEachWriteAtItsEnd) {
  FileSink first(folder(), L"test.log", 3);
  FileSink second(folder(), L"test.log", 3);
  std::string expected = kMark;
  expected += send(first, makeMessage(INFO, "a"));
  expected += send(second, makeMessage(INFO, "b, longer than a"));
  expected += send(first, makeMessage(INFO, "c"));
  EXPECT_EQ(content(), expected);
}

TEST_F(FileSinkTest, ExistingFileGetsTheMarkOnlyWhenEmpty) {
  for (const std::string existing : {"", "earlier line\n"}) {
    testing::writeFile(file(), existing);
    std::string expected = existing.empty() ? kMark : existing;
    {
      FileSink sink(folder(), L"test.log", 3);
      expected += send(sink, makeMessage(WARNING, "new"));
    }
    EXPECT_EQ(content(), expected) << "existing: '" << existing << "'";
  }
}

// Which level a message has is the level mapping's business (log_test.cpp); here, the comparison
// with the maximum: at most, signed.
TEST_F(FileSinkTest, WritesOnlyLevelsUpToItsMaximum) {
  struct Case {
    int maxLevel;
    LEVELS level;
    bool written;
  };
  const Case cases[] = {
      {3, INFO, true},        {3, DEBUG, false}, {3, FATAL, false},
      {2, WARNING, true},     {2, INFO, false},  {0, semiFATAL, false},
      {-5, semiFATAL, false}, {4, DEBUG, true},  {4, FATAL, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file());
    std::string expected = kMark;
    {
      FileSink sink(folder(), L"test.log", c.maxLevel);
      const std::string line = send(sink, makeMessage(c.level, "text"));
      if (c.written) expected += line;
    }
    EXPECT_EQ(content(), expected) << "maximum level " << c.maxLevel << ", level " << c.level.value;
  }
}

TEST_F(FileSinkTest, MissingFolderMeansNoFileAndNoError) {
  const auto missing = temp_.path() / "missing";
  {
    FileSink sink(missing.wstring(), L"test.log", 3);
    send(sink, makeMessage(semiFATAL, "lost"));
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
