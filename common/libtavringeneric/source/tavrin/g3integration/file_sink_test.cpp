#include "tavrin/g3integration/file_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

TEST_F(FileSinkTest, WritesOnlyLevelsUpToItsMaximum) {
  const std::vector<LEVELS> levels = {
      semiFATAL, WARNING, INFO, DEBUG, FATAL, g3::internal::CONTRACT, LEVELS(7, "seven"),
  };
  struct Case {
    int maxLevel;
    std::vector<bool> written;  // per entry of levels
  };
  const Case cases[] = {
      {3, {true, true, true, false, false, false, false}},
      {2, {true, true, false, false, false, false, false}},
      {0, {false, false, false, false, false, false, false}},
      {-5, {false, false, false, false, false, false, false}},
      {4, {true, true, true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file());
    std::string expected = kMark;
    {
      FileSink sink(folder(), L"test.log", c.maxLevel);
      for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto message = makeMessage(levels[i], "level " + std::to_string(levels[i].value));
        EXPECT_EQ(sink.shouldLog(message), c.written[i]) << c.maxLevel << " " << levels[i].value;
        const std::string line = send(sink, message);
        if (c.written[i]) expected += line;
      }
    }
    EXPECT_EQ(content(), expected) << "maximum level " << c.maxLevel;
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
