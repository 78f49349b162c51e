#include "given/reading_wire.h"

#include <gtest/gtest.h>

namespace DiagnosticSummary {

// Outside the unnamed namespace, for std::variant's comparison to find it.
bool operator==(const FoundCopy& a, const FoundCopy& b) {
  return a.name == b.name && a.time == b.time;
}

bool operator==(const ReturnedFolder& a, const ReturnedFolder& b) {
  return a.where == b.where && a.path == b.path && a.found == b.found && a.copies == b.copies &&
         a.log == b.log && a.connections == b.connections && a.notes == b.notes &&
         a.logUnreadable == b.logUnreadable && a.otherLogs == b.otherLogs &&
         a.otherConnections == b.otherConnections && a.packed == b.packed;
}

namespace {

// Every kind of message comes back as it was sent, whatever bytes its texts hold, also when the
// pipe hands its bytes over one at a time.
TEST(ReadingWire, EveryMessageComesBackAsSent) {
  const std::string binary(
      "\xFF\xFE"
      "D\0i\0\r\0\n\0\x1A\0",
      12);
  const WireMessage messages[] = {
      ReadRequest{"C:/Users/Zo\xC3\xAB/ticket.zip", 64U << 20U, 1'000'000, 3000, 100U << 20U},
      ReadRequest{"", 0, 0, 0, 0},
      ReadProgress{123456789012ULL, "the archive ticket.tar.bz2", "logs/zeros.bin"},
      ReturnedFolder{
          .where = "the folder given",
          .path = "logs",
          .found = {"DiagnosticApp.log", "netstat2.log"},
          .copies = {{"DiagnosticApp.log",
                      {{"DiagnosticApp.log", 1797548400}, {"DiagnosticApp (1).log", {}}}},
                     {"netstat2.log", {{"netstat2.log", -1}}}},
          .log = binary,
          .connections = std::string("a\r\nb\0c", 6),
          .notes = {"one note", ""},
          .logUnreadable = false,
          .otherLogs = {std::string("x\0y", 3), std::nullopt},
          .otherConnections = {std::nullopt},
          .packed = 1797548460},
      [] {
        ReturnedFolder set;
        set.where = "the zip x.zip, from its top";
        set.connections = std::string();
        set.logUnreadable = true;
        return set;
      }(),
      ReadEnd{{"a note", "another"}, false, "the zip x.zip holds 3 entries", std::nullopt},
      ReadEnd{{}, true, "", std::string("no such file")},
  };
  std::string stream;
  for (const auto& message : messages) stream += encodeMessage(message);

  for (const std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{7}}) {
    WireDecoder decoder;
    std::vector<WireMessage> got;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      decoder.add(std::string_view(stream).substr(at, piece));
      while (auto message = decoder.next()) got.push_back(std::move(*message));
    }
    EXPECT_FALSE(decoder.broken());
    EXPECT_TRUE(decoder.idle());
    ASSERT_EQ(got.size(), std::size(messages)) << piece;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == messages[i]) << i;
  }
}

// The format as documented, byte for byte: a reader on another system can be written from it.
TEST(ReadingWire, AProgressMessageIsLaidOutAsDocumented) {
  const std::string expected(
      "P\x1A\0\0\0\0\0\0\0"
      "\x02\x01\0\0\0\0\0\0"
      "\x01\0\0\0\0\0\0\0x"
      "\x01\0\0\0\0\0\0\0y",
      35);
  EXPECT_EQ(encodeMessage(ReadProgress{258, "x", "y"}), expected);
}

// Bytes that are no message make the decoder broken, and it hands out nothing more; a message
// not yet whole is waited for.
TEST(ReadingWire, BytesThatAreNoMessageBreakTheDecoder) {
  struct Case {
    const char* name;
    std::string bytes;
    bool broken;
  };
  const std::string progress = encodeMessage(ReadProgress{1, "x", "y"});
  std::string badFlag = encodeMessage(ReadEnd{{}, false, "", std::nullopt});
  badFlag[9 + 8] = '\2';
  std::string longText = progress;
  longText[9 + 8] = '\x7F';  // the text's length runs past the payload
  const Case cases[] = {
      {"an unknown kind", std::string("Z\0\0\0\0\0\0\0\0", 9), true},
      {"a flag neither 0 nor 1", badFlag, true},
      {"a text longer than its payload", longText, true},
      {"a payload with bytes left over",
       std::string("P\x13\0\0\0\0\0\0\0", 9) + progress.substr(9) + "!", true},
      {"a message cut short", progress.substr(0, progress.size() - 1), false},
      {"only a header's start", progress.substr(0, 5), false},
  };
  for (const auto& c : cases) {
    WireDecoder decoder;
    decoder.add(c.bytes);
    EXPECT_FALSE(decoder.next().has_value()) << c.name;
    EXPECT_EQ(decoder.broken(), c.broken) << c.name;
    // The rest of a cut message makes it whole; after bytes that are none, nothing is read.
    decoder.add(c.broken ? progress : progress.substr(c.bytes.size()));
    const auto after = decoder.next();
    EXPECT_EQ(after.has_value(), !c.broken) << c.name;
    if (after) {
      EXPECT_TRUE(std::get<ReadProgress>(*after) == (ReadProgress{1, "x", "y"})) << c.name;
    }
  }
}

}  // namespace
}  // namespace DiagnosticSummary
