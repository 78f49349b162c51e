#include "show/standard_stream.h"

#include <cstring>

#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

// Large enough that a report is written in few pieces, each one call to the system.
constexpr std::size_t kBufferSize = std::size_t{64} * 1024U;

}  // namespace

std::size_t wholeUtf8Length(std::string_view text) {
  // A sequence is at most 4 bytes: only the last 3 can belong to one still open.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const std::size_t at = text.size() - back;
    if ((static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U) continue;  // look further back
    return TavrinDesk::utf8PieceAt(text, at).open ? at : text.size();
  }
  return text.size();
}

StandardStreamBuffer::StandardStreamBuffer(StandardStream stream)
    : stream_(stream), buffer_(kBufferSize, '\0') {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardStreamBuffer::~StandardStreamBuffer() { writeBuffered(true); }

StandardStreamBuffer::int_type StandardStreamBuffer::overflow(int_type ch) {
  // Leaves at most 3 bytes of a cut character: room for one more.
  if (!writeBuffered(false)) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int StandardStreamBuffer::sync() { return writeBuffered(false) ? 0 : -1; }

bool StandardStreamBuffer::writeBuffered(bool cutCharacterToo) {
  const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  const std::size_t whole = cutCharacterToo ? pending.size() : wholeUtf8Length(pending);
  if (whole != 0 && !failed_) failed_ = !writeStandard(stream_, pending.substr(0, whole));
  const std::size_t rest = pending.size() - whole;
  std::memmove(buffer_.data(), pending.data() + whole, rest);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  pbump(static_cast<int>(rest));
  return !failed_;
}

}  // namespace DiagnosticSummary
