#include "show/standard_stream.h"

#include <cstring>

namespace DiagnosticSummary {
namespace {

// Large enough that a report is written in few pieces, each one call to the system.
constexpr std::size_t kBufferSize = std::size_t{64} * 1024U;

// The bytes a UTF-8 sequence starting with this byte has; 1 for a byte that starts none.
std::size_t sequenceLength(unsigned char byte) {
  if (byte >= 0xC0U && byte < 0xE0U) return 2;
  if (byte >= 0xE0U && byte < 0xF0U) return 3;
  if (byte >= 0xF0U && byte < 0xF8U) return 4;
  return 1;
}

}  // namespace

std::size_t wholeUtf8Length(std::string_view text) {
  // A sequence is at most 4 bytes: only the last 3 can belong to one still open.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0U) == 0x80U) continue;  // a continuation byte: look further back
    return sequenceLength(byte) > back ? text.size() - back : text.size();
  }
  return text.size();
}

StandardStreamBuffer::StandardStreamBuffer(StandardStream stream)
    : stream_(stream), buffer_(kBufferSize, '\0') {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardStreamBuffer::~StandardStreamBuffer() { writeBuffered(true); }

StandardStreamBuffer::int_type StandardStreamBuffer::overflow(int_type ch) {
  writeBuffered(false);  // leaves at most 3 bytes of a cut character: room for one more
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int StandardStreamBuffer::sync() {
  writeBuffered(false);
  return 0;
}

void StandardStreamBuffer::writeBuffered(bool cutCharacterToo) {
  const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  const std::size_t whole = cutCharacterToo ? pending.size() : wholeUtf8Length(pending);
  if (whole != 0) writeStandard(stream_, pending.substr(0, whole));
  const std::size_t rest = pending.size() - whole;
  std::memmove(buffer_.data(), pending.data() + whole, rest);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  pbump(static_cast<int>(rest));
}

}  // namespace DiagnosticSummary
