#include "streampool/stream_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

namespace streampool {
namespace {

struct Grouping : std::numpunct<char> {
  char do_thousands_sep() const override { return '\''; }
  std::string do_grouping() const override { return "\3"; }
};

void noteNothing(std::ios_base::event, std::ios_base&, int) {}

// What a stream's buffer holds: its capacity, in characters.
template <class Stream>
std::size_t bufferCapacity(Stream& stream) {
  auto text = std::move(*stream.rdbuf()).str();
  const std::size_t capacity = text.capacity();
  stream.str(std::move(text));
  return capacity;
}

// A statement's stream may be the one an earlier statement of the thread used: what that one did
// to it must not show (a failed stream, or one writing elsewhere, would lose the next message).
TEST(StreamPool, AStreamGivenBackIsTheNextTakenInTheStateOfANewOne) {
  std::ostringstream elsewhere;
  const int index = std::ios_base::xalloc();
  const std::function<void(std::ostream&)> earlierUses[] = {
      [](std::ostream& out) { out << "plain text"; },
      [](std::ostream& out) {
        out << std::hex << std::setfill('*') << std::setw(6) << 255 << std::setprecision(1)
            << std::setw(4);
        out.exceptions(std::ios_base::badbit);
      },
      [](std::ostream& out) { out.setstate(std::ios_base::badbit); },
      [&elsewhere](std::ostream& out) { out.rdbuf(elsewhere.rdbuf()); },
      [](std::ostream& out) { out.imbue(std::locale(out.getloc(), new Grouping)); },
      [index](std::ostream& out) {
        out.iword(index) = 7;
        out.iword(40) = 8;
        out.pword(index) = &out;
        out.register_callback(noteNothing, index);
      },
  };
  for (std::size_t i = 0; i < std::size(earlierUses); ++i) {
    {
      Pooled<std::ostringstream> stream = take<std::ostringstream>();
      *stream << std::string(1000, 'k');  // a buffer larger than a new stream's marks it
      earlierUses[i](*stream);
    }
    Pooled<std::ostringstream> next = take<std::ostringstream>();
    EXPECT_GE(bufferCapacity(*next), 1000u) << "use " << i << ": the stream was not kept";
    EXPECT_EQ(next->view(), "") << "use " << i;
    EXPECT_EQ(next->iword(index), 0) << "use " << i;
    EXPECT_EQ(next->iword(40), 0) << "use " << i;
    EXPECT_EQ(next->pword(index), nullptr) << "use " << i;
    *next << 1234567 << ' ' << 1.5 << std::setw(3) << 7;
    EXPECT_EQ(next->view(), "1234567 1.5  7") << "use " << i;
  }
  EXPECT_EQ(elsewhere.str(), "");
}

// Counts the events a callback hears, whichever stream it was registered on.
int& imbueEventsHeard() {
  static int count = 0;
  return count;
}
void countImbue(std::ios_base::event event, std::ios_base&, int) {
  if (event == std::ios_base::imbue_event) ++imbueEventsHeard();
}

// A callback belongs to the statement that registered it, even with no word beside it: a later
// statement's imbue reaches none of those the earlier ones left.
TEST(StreamPool, ALaterImbueReachesNoCallbackOfAnEarlierStatement) {
  imbueEventsHeard() = 0;
  for (int i = 0; i < 1000; ++i)
    take<std::wostringstream>()->register_callback(countImbue, std::ios_base::xalloc());
  {
    Pooled<std::wostringstream> stream = take<std::wostringstream>();
    stream->imbue(std::locale::classic());
  }
  EXPECT_EQ(imbueEventsHeard(), 0);
}

// A kept stream is bounded by what its buffer holds, not by the text it last had: one that once
// held a long text and was then emptied is not kept with its large buffer.
TEST(StreamPool, AStreamWhoseBufferGrewLargeIsNotKept) {
  struct Case {
    const char* name;
    std::function<void(std::wostringstream&)> write;
    std::size_t at_most;
  };
  const Case cases[] = {
      {"a long text, emptied, then a short one",
       [](std::wostringstream& out) {
         out << std::wstring(4000000, L'x');
         out.str(L"");
         out << L"short";
       },
       16384},
      {"a long text, written over from the start",
       [](std::wostringstream& out) {
         out << std::wstring(100000, L'x');
         out.seekp(0);
         out << L"short";
       },
       16384},
  };
  for (const auto& c : cases) {
    take<std::wostringstream>().reset();  // one kept stream, at least, for the case to take
    c.write(*take<std::wostringstream>());
    Pooled<std::wostringstream> next = take<std::wostringstream>();
    EXPECT_LE(bufferCapacity(*next), c.at_most) << c.name;
  }
}

// The text is what str() would give: up to the furthest point written, on a kept stream too.
TEST(StreamPool, AKeptStreamGivesTheTextStrGives) {
  struct Case {
    const char* name;
    std::function<void(std::ostringstream&)> write;
    std::string text;
  };
  const Case cases[] = {
      {"nothing written", [](std::ostringstream&) {}, ""},
      {"text", [](std::ostringstream& out) { out << "text " << 42; }, "text 42"},
      {"a seek back, then shorter text",
       [](std::ostringstream& out) {
         out << "overwritten in part";
         out.seekp(0);
         out << "OVER";
       },
       "OVERwritten in part"},
      {"emptied, then written",
       [](std::ostringstream& out) {
         out << "gone";
         out.str(std::string());
         out << "kept";
       },
       "kept"},
      {"past a buffer's growth", [](std::ostringstream& out) { out << std::string(5000, 'x'); },
       std::string(5000, 'x')},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      Pooled<std::ostringstream> stream = take<std::ostringstream>();
      c.write(*stream);
      EXPECT_EQ(stream->view(), c.text) << c.name << ", round " << round;
      EXPECT_EQ(stream->str(), c.text) << c.name << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace streampool
