#include "tavrin/g3integration/file_sink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tavrin/g3integration/log_line_parse.h"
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

// Hands the message over, as g3log does.
void send(FileSink& sink, const LEVELS& level, const std::string& text) {
  sink.receiveLogMessage(g3::LogMessageMover(makeMessage(level, text)));
}

// The text with each whole log line cut down to "Level: text\n"; the line's times and thread are
// the line format's business (log_line_format_test.cpp). Other lines, such as the rest of a text
// that holds a line feed, stay as they are.
std::string levelsAndTexts(const std::string& text) {
  std::string result;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    const auto parts =
        line.back() == '\n' ? parseLogLine(line.substr(0, line.size() - 1)) : std::nullopt;
    result += parts ? parts->level + ": " + parts->text + "\n" : line;
    start = end;
  }
  return result;
}

class FileSinkTest : public ::testing::Test {
 protected:
  std::wstring folder() const { return temp_.path().wstring(); }
  std::filesystem::path file() const { return temp_.path() / "test.log"; }
  std::string content() const { return testing::readFile(file()); }
  // The file's byte-order mark, when it starts with one, then its lines cut down as above.
  std::string lines() const {
    const std::string text = content();
    if (text.compare(0, kMark.size(), kMark) != 0) return levelsAndTexts(text);
    return "<mark>" + levelsAndTexts(text.substr(kMark.size()));
  }

  testing::TempFolder temp_;
};

TEST_F(FileSinkTest, NewFileStartsWithTheMarkThenTheLines) {
  {
    FileSink sink(folder(), L"test.log", 3);
    EXPECT_EQ(content(), kMark) << "the mark is written when the file is opened";
    send(sink, WARNING, "one");
    send(sink, INFO, "two\nthree");
    send(sink, semiFATAL, "");
    EXPECT_EQ(lines(), "<mark>Warning: one\nInfo: two\nthree\nError: \n")
        << "each line is in the file once it is received";
  }
  EXPECT_EQ(lines(), "<mark>Warning: one\nInfo: two\nthree\nError: \n");
}

TEST_F(FileSinkTest, LaterSinksAppendWithoutASecondMark) {
  {
    FileSink first(folder(), L"test.log", 3);
    send(first, WARNING, "first run");
  }
  {
    FileSink second(folder(), L"test.log", 3);
    send(second, WARNING, "second run");
  }
  EXPECT_EQ(lines(), "<mark>Warning: first run\nWarning: second run\n");
}

TEST_F(FileSinkTest, WritersSharingTheFileEachWriteAtItsEnd) {
  FileSink first(folder(), L"test.log", 3);
  FileSink second(folder(), L"test.log", 3);
  send(first, INFO, "a");
  send(second, INFO, "b, longer than a");
  send(first, INFO, "c");
  EXPECT_EQ(lines(), "<mark>Info: a\nInfo: b, longer than a\nInfo: c\n");
}

TEST_F(FileSinkTest, ExistingFileGetsTheMarkOnlyWhenEmpty) {
  struct Case {
    const char* existing;
    const char* expected;
  };
  const Case cases[] = {
      {"", "<mark>Warning: new\n"},
      {"earlier line\n", "earlier line\nWarning: new\n"},
  };
  for (const auto& c : cases) {
    testing::writeFile(file(), c.existing);
    {
      FileSink sink(folder(), L"test.log", 3);
      send(sink, WARNING, "new");
    }
    EXPECT_EQ(lines(), c.expected) << "existing: '" << c.existing << "'";
  }
}

// Which level a message has is the level mapping's business (log_test.cpp); here, the comparison
// with the maximum: at most, signed.
TEST_F(FileSinkTest, WritesOnlyLevelsUpToItsMaximum) {
  struct Case {
    int maxLevel;
    LEVELS level;
    const char* expected;
  };
  const Case cases[] = {
      {3, INFO, "<mark>Info: text\n"},
      {3, DEBUG, "<mark>"},
      {3, FATAL, "<mark>"},
      {2, WARNING, "<mark>Warning: text\n"},
      {2, INFO, "<mark>"},
      {0, semiFATAL, "<mark>"},
      {-5, semiFATAL, "<mark>"},
      {4, DEBUG, "<mark>Debug: text\n"},
      {4, FATAL, "<mark>Debug: text\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file());
    {
      FileSink sink(folder(), L"test.log", c.maxLevel);
      send(sink, c.level, "text");
    }
    EXPECT_EQ(lines(), c.expected) << "maximum level " << c.maxLevel << ", level " << c.level.value;
  }
}

TEST_F(FileSinkTest, MissingFolderMeansNoFileAndNoError) {
  const auto missing = temp_.path() / "missing";
  {
    FileSink sink(missing.wstring(), L"test.log", 3);
    send(sink, semiFATAL, "lost");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
