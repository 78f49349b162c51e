/*
 * Packs log messages into a byte block and reads them back in order. Appending writes a fixed
 * head, the level's text and the message text back to back; reading walks the same layout and
 * copies both texts into a LogMessage.
 */
#include "g3log/message_block.hpp"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace g3 {
namespace internal {
namespace {

// A record: the fixed part below, the level's text, then the message text.
struct RecordHead {
  high_resolution_time_point::rep timestamp;
  std::thread::id thread;
  int levelValue;
  std::uint32_t levelTextSize;
  std::size_t textSize;
};
static_assert(std::is_trivially_copyable_v<RecordHead>, "records are copied as bytes");

}  // namespace

std::size_t MessageBlock::recordSize(const LEVELS& level, std::size_t textSize) {
  return sizeof(RecordHead) + level.text.size() + textSize;
}

// Writes exactly recordSize(level, text.size()) bytes from _used on, so the caller must have that
// much room left.
void MessageBlock::append(high_resolution_time_point timestamp, std::thread::id thread,
                          const LEVELS& level, std::string_view text) {
  const RecordHead head{timestamp.time_since_epoch().count(), thread, level.value,
                        static_cast<std::uint32_t>(level.text.size()), text.size()};
  char* at = _data.get() + _used;
  // Records are not padded: texts of 4 and 5 bytes put the next head 9 bytes after this one's end,
  // perhaps unaligned, hence memcpy.
  std::memcpy(at, &head, sizeof head);
  at += sizeof head;
  // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a record's bytes, not a C string
  std::memcpy(at, level.text.data(), level.text.size());
  at += level.text.size();
  // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at += text.size();
  _used = static_cast<std::size_t>(at - _data.get());
}

std::optional<LogMessage> MessageReader::next() {
  // Only exact equality ends the walk, so _end must lie on a record boundary.
  if (_at == _end) return std::nullopt;
  RecordHead head;
  std::memcpy(&head, _at, sizeof head);
  _at += sizeof head;
  const char* levelText = _at;
  _at += head.levelTextSize;
  const char* text = _at;
  _at += head.textSize;
  return LogMessage(
      high_resolution_time_point(high_resolution_time_point::duration(head.timestamp)), head.thread,
      LEVELS(head.levelValue, std::string(levelText, head.levelTextSize)),
      std::string(text, head.textSize));
}

}  // namespace internal
}  // namespace g3
