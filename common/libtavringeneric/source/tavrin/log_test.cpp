#include "tavrin/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tavrin/testing/collecting_sink.h"

namespace TavrinDesk {
namespace Log {
namespace {

TEST(LogLevels, ToG3Level) {
  struct Case {
    int level;
    int value;
    const char* text;
  };
  const Case cases[] = {
      {1, 999, "semiFATAL"}, {2, 500, "WARNING"}, {3, 300, "INFO"},   {4, 100, "DEBUG"},
      {0, 100, "DEBUG"},     {5, 100, "DEBUG"},   {-1, 100, "DEBUG"}, {1000, 100, "DEBUG"},
  };
  for (const auto& c : cases) {
    const LEVELS g3level = toG3Level(c.level);
    EXPECT_EQ(g3level.value, c.value) << c.level;
    EXPECT_EQ(g3level.text, c.text) << c.level;
  }
}

TEST(LogLevels, FromG3LevelDecidesByValueOnly) {
  struct Case {
    LEVELS g3level;
    int expected;
  };
  const Case cases[] = {
      {semiFATAL, 1},
      {LEVELS(999, "anything"), 1},
      {WARNING, 2},
      {INFO, 3},
      {DEBUG, 4},
      {FATAL, 4},
      {g3::internal::CONTRACT, 4},
      {g3::internal::FATAL_SIGNAL, 4},
      {g3::internal::FATAL_EXCEPTION, 4},
      {LEVELS(1000, "semiFATAL"), 4},
      {LEVELS(0, "x"), 4},
      {LEVELS(-500, "x"), 4},
  };
  for (const auto& c : cases) EXPECT_EQ(fromG3Level(c.g3level), c.expected) << c.g3level.value;
}

TEST(LogLevels, RoundTripKeepsDefinedLevels) {
  for (int level = 1; level <= 4; ++level) EXPECT_EQ(fromG3Level(toG3Level(level)), level);
  for (int level : {-7, 0, 5, 99}) EXPECT_EQ(fromG3Level(toG3Level(level)), 4);
  EXPECT_LT(semiFATAL.value, FATAL.value);
  EXPECT_FALSE(g3::internal::wasFatal(semiFATAL));
}

TEST(LogStatement, QueuesUtf8TextAtMappedLevel) {
  testing::LogCollector collector;
  LogStatement().begin(LogLevel::Warning) << L"port " << 5000 << L" caf\u00e9";
  LogStatement().begin(LogLevel::Error) << L"bad";
  LogStatement().begin(7) << L"odd level";
  const auto& messages = collector.finish();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].message(), "port 5000 caf\xC3\xA9");
  EXPECT_EQ(messages[0]._level.value, 500);
  EXPECT_EQ(messages[1]._level.value, 999);
  EXPECT_EQ(messages[2]._level.value, 100);
  EXPECT_EQ(messages[0]._call_thread_id, std::this_thread::get_id());
}

TEST(LogStatement, EmptyStatementAndTextEdgeCases) {
  testing::LogCollector collector;
  LogStatement().begin(LogLevel::Info);
  LogStatement().begin(LogLevel::Info) << std::wstring(L"ab\0cd", 5);
  LogStatement().begin(LogLevel::Info) << L"line one\r\nline two\n";
  EXPECT_EQ(collector.finishTexts(),
            (std::vector<std::string>{"", "ab", "line one\r\nline two\n"}));
}

TEST(LogStatement, IsQueuedWhenItsExpressionEnds) {
  testing::LogCollector collector;
  LogStatement held;
  held.begin(LogLevel::Warning) << L"still open";
  LogStatement().begin(LogLevel::Warning) << L"ended";
  // Shutting down delivers exactly what was queued: the open statement is not.
  EXPECT_EQ(collector.finishTexts(), std::vector<std::string>{"ended"});
}

TEST(LogStatement, SecondBeginQueuesTheFirstMessage) {
  testing::LogCollector collector;
  {
    LogStatement statement;
    statement.begin(LogLevel::Warning) << L"first";
    LogStatement().begin(LogLevel::Warning) << L"between";
    statement.begin(LogLevel::Info) << L"second";
  }
  EXPECT_EQ(collector.finishTexts(), (std::vector<std::string>{"between", "first", "second"}));
}

struct Exploding {};
std::wostream& operator<<(std::wostream& out, const Exploding&) {
  out << L"half";
  throw std::runtime_error("insertion failed");
}

TEST(LogStatement, TextBeforeAThrowingInsertionIsStillLogged) {
  testing::LogCollector collector;
  EXPECT_THROW(LogStatement().begin(LogLevel::Warning) << L"before " << Exploding{} << L"never",
               std::runtime_error);
  EXPECT_EQ(collector.finishTexts(), std::vector<std::string>{"before half"});
}

TEST(LogStatement, MessagesFromOneThreadKeepTheirOrder) {
  testing::LogCollector collector;
  const int count = 10000;
  for (int i = 0; i < count; ++i) LogStatement().begin(LogLevel::Info) << i;
  const auto texts = collector.finishTexts();
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ASSERT_EQ(texts[i], std::to_string(i));
}

}  // namespace
}  // namespace Log
}  // namespace TavrinDesk
