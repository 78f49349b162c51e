#include "tavrin/log.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <ios>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "g3log/logcapture.hpp"
#include "tavrin/testing/collecting_sink.h"
#include "tavrin/testing/thread_end.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {
namespace Log {
namespace {

// The level mapping, both ways; the other tests of levels take a row or two from here.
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
      {LEVELS(500, "renamed"), 2},
      {INFO, 3},
      {DEBUG, 4},
      {FATAL, 4},
      {g3::internal::CONTRACT, 4},
      {g3::internal::FATAL_SIGNAL, 4},
      {g3::internal::FATAL_EXCEPTION, 4},
      {LEVELS(1000, "semiFATAL"), 4},
      {LEVELS(0, "x"), 4},
      {LEVELS(7, "seven"), 4},
      {LEVELS(-500, "x"), 4},
  };
  for (const auto& c : cases) EXPECT_EQ(fromG3Level(c.g3level), c.expected) << c.g3level.value;
}

TEST(LogLevels, RoundTripKeepsDefinedLevels) {
  for (int level = 1; level <= 4; ++level) EXPECT_EQ(fromG3Level(toG3Level(level)), level);
  for (int level : {-7, 0, 5, 99}) EXPECT_EQ(fromG3Level(toG3Level(level)), 4);
  EXPECT_LT(semiFATAL.value, FATAL.value);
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
  {
    // The whole text, as the stream's str() gives it, also after a seek back.
    LogStatement statement;
    std::wostream& out = statement.begin(LogLevel::Info) << L"overwritten in part";
    out.seekp(0);
    out << L"OVER";
  }
  EXPECT_EQ(collector.finishTexts(),
            (std::vector<std::string>{"", "ab", "line one\r\nline two\n", "OVERwritten in part"}));
}

TEST(LogStatement, IsQueuedWhenItsExpressionEnds) {
  auto held = std::make_unique<LogStatement>();
  {
    testing::LogCollector collector;
    held->begin(LogLevel::Warning) << L"still open";
    LogStatement().begin(LogLevel::Warning) << L"ended";
    // Shutting down delivers exactly what was queued: the open statement is not.
    EXPECT_EQ(collector.finishTexts(), std::vector<std::string>{"ended"});
  }
  // The open statement ends with its handle, while the next worker is active (g3log drops a
  // statement made while none is).
  testing::LogCollector next;
  held.reset();
  EXPECT_EQ(next.finishTexts(), std::vector<std::string>{"still open"});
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

// Groups digits in threes with an apostrophe.
struct Grouping : std::numpunct<wchar_t> {
  wchar_t do_thousands_sep() const override { return L'\''; }
  std::string do_grouping() const override { return "\3"; }
};

// Statements reuse their thread's streams: what one did to its stream must not show in the next.
TEST(LogStatement, EachStatementStartsWithANewStream) {
  const auto insert = [](std::wostream& out) {
    out << 255 << L" " << 3.14159 << L" " << true << L" " << 1234567 << std::setw(5) << 7;
  };
  std::wostringstream fresh;
  insert(fresh);

  testing::LogCollector collector;
  {
    LogStatement statement;
    std::wostream& out = statement.begin(LogLevel::Info);
    out.imbue(std::locale(out.getloc(), new Grouping));
    out << std::hex << std::showbase << std::uppercase << std::setfill(L'*') << std::setprecision(2)
        << std::boolalpha << std::left << 1234567 << std::setw(10);
    out.exceptions(std::ios_base::badbit);
  }
  insert(LogStatement().begin(LogLevel::Info));
  LogStatement().begin(LogLevel::Info).setstate(std::ios_base::badbit);
  insert(LogStatement().begin(LogLevel::Info));
  const auto texts = collector.finishTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "0X12D'687") << "the first statement's own formatting";
  EXPECT_EQ(texts[1], wideToUtf8(fresh.str()));
  EXPECT_EQ(texts[2], "");
  EXPECT_EQ(texts[3], wideToUtf8(fresh.str())) << "after a failed stream";
}

// A reference to a statement's stream, kept past the statement and used later, must not change
// the text of the next statement, which may be given the same stream.
TEST(LogStatement, AReferenceKeptPastItsStatementCannotChangeTheNext) {
  if (!kStreamsArePooled) GTEST_SKIP() << "no stream is kept: the use below is a use after free";
  testing::LogCollector collector;
  std::wostream& kept = LogStatement().begin(LogLevel::Warning) << L"first";
  kept << L" written after the end" << std::hex << std::setw(12);
  LogStatement().begin(LogLevel::Warning) << L"next " << 255;
  EXPECT_EQ(collector.finishTexts(), (std::vector<std::string>{"first", "next 255"}));
}

// Where streams are not kept, the sanitizer reports such a use: as a use after free where the
// access is in instrumented code (setting a width), as a fault on the freed stream otherwise
// (libstdc++'s own code is not instrumented).
TEST(LogStatementDeathTest, AReferenceKeptPastItsStatementIsReported) {
  if (kStreamsArePooled) GTEST_SKIP() << "streams are kept: such a use writes into a kept stream";
  const auto keepAndUse = [](const auto& use) {
    std::wostream& kept = LogStatement().begin(LogLevel::Warning);
    use(kept);
  };
  EXPECT_DEATH(keepAndUse([](std::wostream& kept) { kept.width(4); }),
               "AddressSanitizer: heap-use-after-free");
  EXPECT_DEATH(keepAndUse([](std::wostream& kept) { kept << L" written after the end"; }),
               "AddressSanitizer: (heap-use-after-free|SEGV)");
}

struct LogsWhileInserted {};
std::wostream& operator<<(std::wostream& out, const LogsWhileInserted&) {
  LogStatement().begin(LogLevel::Info) << L"inner";
  return out << L"rest";
}

TEST(LogStatement, AStatementMadeWhileAnotherIsBuiltKeepsItsOwnText) {
  testing::LogCollector collector;
  LogStatement().begin(LogLevel::Warning) << L"outer " << LogsWhileInserted{} << L" end";
  LogStatement().begin(LogLevel::Warning) << L"next";
  EXPECT_EQ(collector.finishTexts(), (std::vector<std::string>{"inner", "outer rest end", "next"}));
}

// A statement may swap its stream's buffer; the next one on the thread still logs its text.
TEST(LogStatement, ABufferSwappedInDoesNotReachTheNextStatement) {
  std::wstringbuf elsewhere;
  testing::LogCollector collector;
  {
    LogStatement statement;
    std::wostream& out = statement.begin(LogLevel::Info);
    out.rdbuf(&elsewhere);
    out << L"elsewhere";
  }
  LogStatement().begin(LogLevel::Info) << L"next";
  EXPECT_EQ(collector.finishTexts(), (std::vector<std::string>{"", "next"}));
  EXPECT_EQ(elsewhere.str(), L"elsewhere");
}

// The stream's iword and whether its pword is set, at an index.
struct Words {
  int index;
};
std::wostream& operator<<(std::wostream& out, const Words& words) {
  return out << out.iword(words.index) << L" " << (out.pword(words.index) != nullptr);
}

// A callback that notes each event in the vector its pword points to.
void noteEvent(std::ios_base::event event, std::ios_base& stream, int index) {
  static_cast<std::vector<std::ios_base::event>*>(stream.pword(index))->push_back(event);
}

// iword, pword and callbacks belong to the statement that set them: its stream's callbacks
// hear erase_event when it ends, and the next statement sees none of them. At an index from
// xalloc, and at one far beyond the few slots a stream may hold within itself.
TEST(LogStatement, WordsAndCallbacksEndWithTheirStatement) {
  for (const int index : {std::ios_base::xalloc(), 40}) {
    SCOPED_TRACE(index);
    std::vector<std::ios_base::event> events;
    testing::LogCollector collector;
    {
      LogStatement statement;
      std::wostream& out = statement.begin(LogLevel::Info);
      out.iword(index) = 7;
      out.pword(index) = &events;
      out.register_callback(noteEvent, index);
      out << Words{index};
    }
    EXPECT_EQ(events, std::vector<std::ios_base::event>{std::ios_base::erase_event});
    {
      LogStatement statement;
      std::wostream& out = statement.begin(LogLevel::Info);
      out.imbue(std::locale(out.getloc(), new Grouping));  // would call a callback left behind
      out << Words{index};
    }
    EXPECT_EQ(events, std::vector<std::ios_base::event>{std::ios_base::erase_event});
    {
      LogStatement statement;
      statement.begin(LogLevel::Info).iword(index) = 9;  // a word alone
    }
    LogStatement().begin(LogLevel::Info) << Words{index};
    EXPECT_EQ(collector.finishTexts(), (std::vector<std::string>{"7 1", "0 0", "", "0 0"}));
  }
}

// A statement made while its thread ends, before or after the thread's kept streams are deleted,
// is logged, and nothing of the thread's streams is used after it is freed or left behind. So is
// a g3log capture's, in a thread whose captures keep a stream: the stand-in keeps the captures'
// streams even where a statement keeps none.
TEST(LogStatement, AStatementMadeWhileItsThreadEndsIsLogged) {
  for (const auto& c : testing::threadEndCases()) {
    SCOPED_TRACE(c.name);
    testing::LogCollector collector;
    c.run(
        [] {
          LogStatement().begin(LogLevel::Warning) << L"running";
          LogCapture("", 0, "", WARNING).stream() << "captured " << 0;
        },
        [] {
          LogStatement().begin(LogLevel::Warning) << L"first " << 1;
          LogCapture("", 0, "", WARNING).stream() << "captured " << 2;
          LogStatement().begin(LogLevel::Warning) << L"second " << 3;
        });
    EXPECT_EQ(collector.finishTexts(), (std::vector<std::string>{"running", "captured 0", "first 1",
                                                                 "captured 2", "second 3"}));
  }
}

}  // namespace
}  // namespace Log
}  // namespace TavrinDesk
