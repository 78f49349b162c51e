// Messages on their way to the sinks, as records of bytes in shared blocks. A capturing thread
// appends one record (time, thread, level, text) to its worker's current block; the worker hands
// each sink ranges of blocks, never copies of the messages; a sink's thread rebuilds one
// LogMessage at a time. A block is freed when the last range that refers to it is done.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "g3log/loglevels.hpp"
#include "g3log/logmessage.hpp"
#include "g3log/time.hpp"

namespace g3 {
namespace internal {

class MessageBlock {
 public:
  // Large enough that taking a block's records costs one lock for hundreds of messages.
  static constexpr std::size_t kCapacity = std::size_t{64} * 1024;

  // Zero-filled, though only written records are read: that touches every page of a new block in
  // one statement, where leaving it to the records puts a page fault into one statement in about
  // forty, which shows in the callers' 99th percentile.
  explicit MessageBlock(std::size_t capacity)
      : _data(std::make_unique<char[]>(capacity)), _capacity(capacity) {}
  MessageBlock(const MessageBlock&) = delete;
  MessageBlock& operator=(const MessageBlock&) = delete;

  static std::size_t recordSize(const LEVELS& level, std::size_t textSize);

  std::size_t room() const { return _capacity - _used; }
  std::size_t used() const { return _used; }
  const char* data() const { return _data.get(); }

  // Appends one record; the caller has made sure of the room.
  void append(high_resolution_time_point timestamp, std::thread::id thread, const LEVELS& level,
              std::string_view text);

 private:
  std::unique_ptr<char[]> _data;
  std::size_t _capacity;
  std::size_t _used = 0;
};

// The records in [begin, end) of a block. The bytes there are written once, before the range is
// handed out, and only read afterwards.
struct MessageSegment {
  std::shared_ptr<const MessageBlock> block;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Rebuilds the messages of a segment in order.
class MessageReader {
 public:
  explicit MessageReader(const MessageSegment& segment)
      : _at(segment.block->data() + segment.begin), _end(segment.block->data() + segment.end) {}

  std::optional<LogMessage> next();

 private:
  const char* _at;
  const char* _end;
};

}  // namespace internal
}  // namespace g3
