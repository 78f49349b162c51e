// What the reader and its reading process say to each other over a pipe: a request (what to read)
// one way; progress, each set of the tool's files read, and the end of the request the other.
//
// Each message is a kind byte, its payload's length (8 bytes, little-endian) and the payload. In
// a payload a number is 8 bytes little-endian, a flag one byte 0 or 1, a text its length as a
// number and its bytes (any bytes: the tool's files as read), a list its count as a number and
// its texts, a text that may be absent a flag and, when present, the text. A set also carries
// each found file's copies (name, and time when known) and the later copies' bytes.
//
// Failures: decoding bytes that are no such message makes the decoder broken(); nothing thrown
// but memory's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "given/returned_folder.h"

namespace DiagnosticSummary {

// Read what was given, as the reader reads it (returned_folder.h).
struct ReadRequest {
  std::string given;  // UTF-8
  std::uint64_t fileBound = 0;
  std::uint64_t entryLimit = 0;  // entries walked at most
  // The reading process's own bounds for it: processor time (ms) from the request's start, and
  // resident bytes; 0: none.
  std::uint64_t cpuLimit = 0;
  std::uint64_t residentLimit = 0;
  bool operator==(const ReadRequest&) const = default;
};

// How far the reading got: entries walked, what it is reading now as notes name it ("the
// archive x.tar.bz2"), and the entry it walked last there.
struct ReadProgress {
  std::uint64_t entries = 0;
  std::string reading;
  std::string entry;
  bool operator==(const ReadProgress&) const = default;
};

// The request is done: what the walk noted about what was given as a whole, whether it held
// nothing, what it holds when no set was found, and why it could not be read at all.
struct ReadEnd {
  std::vector<std::string> notes;
  bool empty = false;
  std::string contents;
  std::optional<std::string> unreadable;
  bool operator==(const ReadEnd&) const = default;
};

using WireMessage = std::variant<ReadRequest, ReadProgress, ReturnedFolder, ReadEnd>;

// The message's bytes, handed on in pieces (a set's log is not copied whole once more).
void encodeMessage(const WireMessage& message, const std::function<void(std::string_view)>& out);
std::string encodeMessage(const WireMessage& message);

class WireDecoder {
 public:
  void add(std::string_view bytes) { pending_ += bytes; }
  // The next whole message, once its bytes are all there.
  std::optional<WireMessage> next();
  bool broken() const { return broken_; }
  bool idle() const { return pending_.size() == taken_; }  // no part of a message pending

 private:
  std::string pending_;
  std::size_t taken_ = 0;
  bool broken_ = false;
};

}  // namespace DiagnosticSummary
