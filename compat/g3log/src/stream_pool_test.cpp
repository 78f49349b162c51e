#include "stream_pool.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

namespace g3 {
namespace internal {
namespace {

// A capture's stream may be the one an earlier capture of the thread used: what that capture did
// to it must not show (a failed stream, or one writing elsewhere, would lose the next message).
TEST(StreamPool, AStreamGivenBackIsTheNextTakenInTheStateOfANewOne) {
  std::ostringstream elsewhere;
  const std::function<void(std::ostream&)> earlierUses[] = {
      [](std::ostream& out) { out << "plain text"; },
      [](std::ostream& out) {
        out << std::hex << std::setfill('*') << std::setw(6) << 255 << std::setprecision(1)
            << std::setw(4);
        out.exceptions(std::ios_base::badbit);
      },
      [](std::ostream& out) { out.setstate(std::ios_base::badbit); },
      [&elsewhere](std::ostream& out) { out.rdbuf(elsewhere.rdbuf()); },
  };
  for (std::size_t i = 0; i < std::size(earlierUses); ++i) {
    std::ostringstream* earlier = takeStream();
    earlierUses[i](*earlier);
    giveBackStream(earlier);

    std::ostringstream* next = takeStream();
    EXPECT_EQ(next, earlier) << "use " << i << ": the stream was not kept";
    EXPECT_EQ(next->str(), "") << "use " << i;
    *next << 255 << ' ' << 1.5 << std::setw(3) << 7;
    EXPECT_EQ(next->str(), "255 1.5  7") << "use " << i;
    giveBackStream(next);
  }
  EXPECT_EQ(elsewhere.str(), "");
}

// The text is read in place, as str() would copy it: up to the furthest point written.
TEST(StreamPool, StreamTextIsTheTextStrGives) {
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
  for (const auto& c : cases) {
    std::ostringstream* stream = takeStream();
    c.write(*stream);
    EXPECT_EQ(streamText(*stream), c.text) << c.name;
    giveBackStream(stream);
  }
}

}  // namespace
}  // namespace internal
}  // namespace g3
