/*
 * Turns messages into bytes for the pipe and bytes back into messages. Encoding runs writePayload
 * twice with the same message, first to count the payload for the header and then to write it.
 * Decoding gathers bytes in WireDecoder until a message is complete, and readPayload then rebuilds
 * it field by field through a Reader. writePayload and readPayload must agree on the order of the
 * fields, as nothing in a payload names them. Once the decoder is broken it gives no more
 * messages.
 */
#include "given/reading_wire.h"

#include <array>

namespace DiagnosticSummary {
namespace {

// These characters are the kind bytes on the pipe, so both ends must use the same ones.
enum class Kind : char { request = 'Q', progress = 'P', set = 'S', end = 'E' };

// A payload's fields, written to out, or only counted when out is empty.
class Writer {
 public:
  // Keeps the pointer, not a copy: the function must outlive the Writer.
  explicit Writer(const std::function<void(std::string_view)>* out) : out_(out) {}

  void number(std::uint64_t value) {
    std::array<char, 8> bytes{};
    // Lowest byte first by shifting, whatever the machine's own byte order: 300 becomes 2C 01 and
    // six zero bytes. The piece handed on points into a local array, so out must use or copy it
    // before returning.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes.at(i) = static_cast<char>((value >> (8U * i)) & 0xFFU);
    put({bytes.data(), bytes.size()});
  }
  // The length is given because a view made from "\0" alone would be empty.
  void flag(bool value) { put(value ? std::string_view("\1", 1) : std::string_view("\0", 1)); }
  void text(std::string_view value) {
    number(value.size());
    put(value);
  }
  void texts(const std::vector<std::string>& values) {
    number(values.size());
    for (const auto& value : values) text(value);
  }
  void maybe(const std::optional<std::string>& value) {
    // Absent is one byte, while a present but empty text is nine, so the two stay apart.
    flag(value.has_value());
    if (value) text(*value);
  }
  void maybes(const std::vector<std::optional<std::string>>& values) {
    number(values.size());
    for (const auto& value : values) maybe(value);
  }
  std::uint64_t size() const { return size_; }

 private:
  void put(std::string_view bytes) {
    // Counted in both modes, so that the counting pass and the writing pass come to the same size.
    size_ += bytes.size();
    if (out_ != nullptr && !bytes.empty()) (*out_)(bytes);
  }

  const std::function<void(std::string_view)>* out_;
  std::uint64_t size_ = 0;
};

Kind kindOf(const WireMessage& message) {
  // In the order of WireMessage's alternatives, as the variant's index picks the kind; a change of
  // order there needs the same here.
  constexpr std::array kinds{Kind::request, Kind::progress, Kind::set, Kind::end};
  return kinds.at(message.index());
}

void writePayload(const WireMessage& message, Writer& writer) {
  if (const auto* request = std::get_if<ReadRequest>(&message)) {
    writer.text(request->given);
    writer.number(request->fileBound);
    writer.number(request->entryLimit);
    writer.number(request->cpuLimit);
    writer.number(request->residentLimit);
  } else if (const auto* progress = std::get_if<ReadProgress>(&message)) {
    writer.number(progress->entries);
    writer.text(progress->reading);
    writer.text(progress->entry);
  } else if (const auto* set = std::get_if<ReturnedFolder>(&message)) {
    writer.text(set->where);
    writer.text(set->path);
    writer.texts(set->found);
    writer.number(set->copies.size());
    for (const auto& [file, copies] : set->copies) {
      writer.text(file);
      writer.number(copies.size());
      for (const auto& copy : copies) {
        writer.text(copy.name);
        writer.flag(copy.time.has_value());
        // Written even when there is no time, as 0, so the reader must take it either way. A
        // negative time survives the casts: -1 travels as eight FF bytes and comes back as -1.
        writer.number(static_cast<std::uint64_t>(copy.time.value_or(0)));
      }
    }
    writer.maybes(set->otherLogs);
    writer.maybes(set->otherConnections);
    writer.flag(set->packed.has_value());
    writer.number(static_cast<std::uint64_t>(set->packed.value_or(0)));
    writer.maybe(set->connections);
    writer.texts(set->notes);
    writer.flag(set->logUnreadable);
    writer.maybe(set->log);  // last, so that the reader can take it without a copy
  } else {
    const auto& end = std::get<ReadEnd>(message);
    writer.texts(end.notes);
    writer.flag(end.empty);
    writer.text(end.contents);
    writer.maybe(end.unreadable);
  }
}

// A payload's fields read in turn; any field that runs past the payload makes it bad.
class Reader {
 public:
  explicit Reader(std::string_view payload) : rest_(payload) {}

  std::uint64_t number() {
    if (rest_.size() < 8) return fail();
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
      value |= std::uint64_t{static_cast<unsigned char>(rest_[i])} << (8U * i);
    rest_.remove_prefix(8);
    return value;
  }
  bool flag() {
    // Any byte but 0 or 1 is bad. fail() returns 0, so the result is then false.
    if (rest_.empty() || static_cast<unsigned char>(rest_.front()) > 1U) return fail() != 0;
    const bool value = rest_.front() == '\1';
    rest_.remove_prefix(1);
    return value;
  }
  std::string text() {
    const std::uint64_t size = number();
    // Compared at 64 bits before the cast to size_t, so that a huge length cannot be cut down to
    // one that fits.
    if (size > rest_.size()) return fail(), std::string();
    std::string value(rest_.substr(0, static_cast<std::size_t>(size)));
    rest_.remove_prefix(static_cast<std::size_t>(size));
    return value;
  }
  std::vector<std::string> texts() {
    const std::uint64_t count = number();
    std::vector<std::string> values;
    // The count is not trusted with a reserve: if it claims more than the payload holds, the first
    // missing element sets bad_ and ends the loop.
    for (std::uint64_t i = 0; i < count && !bad_; ++i) values.push_back(text());
    return values;
  }
  std::optional<std::string> maybe() {
    if (!flag()) return std::nullopt;
    return text();
  }
  std::vector<std::optional<std::string>> maybes() {
    const std::uint64_t count = number();
    std::vector<std::optional<std::string>> values;
    for (std::uint64_t i = 0; i < count && !bad_; ++i) values.push_back(maybe());
    return values;
  }
  // Bytes left over make a payload bad too, not only missing ones.
  bool good() const { return !bad_ && rest_.empty(); }
  bool ok() const { return !bad_; }  // nothing ran past the payload so far
  std::size_t left() const { return rest_.size(); }

 private:
  std::uint64_t fail() {
    bad_ = true;
    // With nothing left, later numbers, flags and texts fail as well and give 0, false or empty.
    // That is why readPayload can read field after field and check once at the end.
    rest_ = {};
    return 0;
  }

  std::string_view rest_;
  bool bad_ = false;
};

// whole: the bytes the payload ends, when they hold nothing else after it: its last text is taken
// from them rather than copied (a log at the file bound is not held twice).
std::optional<WireMessage> readPayload(Kind kind, std::string_view payload, std::string* whole) {
  Reader reader(payload);
  WireMessage message;
  switch (kind) {
    case Kind::request: {
      ReadRequest request;
      request.given = reader.text();
      request.fileBound = reader.number();
      request.entryLimit = reader.number();
      request.cpuLimit = reader.number();
      request.residentLimit = reader.number();
      message = std::move(request);
      break;
    }
    case Kind::progress: {
      ReadProgress progress;
      progress.entries = reader.number();
      progress.reading = reader.text();
      progress.entry = reader.text();
      message = std::move(progress);
      break;
    }
    case Kind::set: {
      ReturnedFolder set;
      set.where = reader.text();
      set.path = reader.text();
      set.found = reader.texts();
      const std::uint64_t files = reader.number();
      for (std::uint64_t i = 0; i < files && reader.ok(); ++i) {
        auto& copies = set.copies[reader.text()];
        const std::uint64_t count = reader.number();
        for (std::uint64_t j = 0; j < count && reader.ok(); ++j) {
          FoundCopy copy;
          copy.name = reader.text();
          const bool timed = reader.flag();
          const auto time = static_cast<std::int64_t>(reader.number());
          if (timed) copy.time = time;
          copies.push_back(std::move(copy));
        }
      }
      set.otherLogs = reader.maybes();
      set.otherConnections = reader.maybes();
      const bool packed = reader.flag();
      const auto packedAt = static_cast<std::int64_t>(reader.number());
      if (packed) set.packed = packedAt;
      set.connections = reader.maybe();
      set.notes = reader.texts();
      set.logUnreadable = reader.flag();
      // More than 9 bytes left means a flag, a length and at least one byte of log. The flag is
      // only peeked at, so that an absent or empty log still goes the ordinary way below. After a
      // failure nothing is left, and this is false.
      if (whole != nullptr && reader.left() > 9 &&
          payload[payload.size() - reader.left()] == '\1') {
        reader.flag();
        const std::uint64_t size = reader.number();
        // The log must fill the rest exactly; this stands in for the good() check, which this path
        // returns before.
        if (size != reader.left()) return std::nullopt;
        // Drops everything before the log in place: of 109 bytes that end in a log of 20, the
        // first 89 go. payload and the reader point into these bytes, so neither may be used from
        // here on.
        whole->erase(0, whole->size() - static_cast<std::size_t>(size));
        set.log = std::move(*whole);
        // A moved-from string need not be empty, and next() tells by its emptiness that the log
        // was taken.
        whole->clear();
        return set;
      }
      set.log = reader.maybe();
      message = std::move(set);
      break;
    }
    case Kind::end: {
      ReadEnd end;
      end.notes = reader.texts();
      end.empty = reader.flag();
      end.contents = reader.text();
      end.unreadable = reader.maybe();
      message = std::move(end);
      break;
    }
    default:
      return std::nullopt;
  }
  if (!reader.good()) return std::nullopt;
  return message;
}

// The kind byte and the 8 bytes of the length.
constexpr std::size_t kHeader = 9;
// A message is at most the two files a set is read with and its texts: a length beyond is no
// message of this form, and is never reserved.
constexpr std::uint64_t kLargestMessage = 2 * kFileBound + (std::uint64_t{16} << 20U);

}  // namespace

void encodeMessage(const WireMessage& message, const std::function<void(std::string_view)>& out) {
  // The length goes out before the payload, so it is counted first, without building the payload
  // in memory.
  Writer counter(nullptr);
  writePayload(message, counter);
  const char kind = static_cast<char>(kindOf(message));
  out(std::string_view(&kind, 1));
  Writer writer(&out);
  writer.number(counter.size());
  writePayload(message, writer);
}

std::string encodeMessage(const WireMessage& message) {
  std::string bytes;
  encodeMessage(message, [&bytes](std::string_view piece) { bytes += piece; });
  return bytes;
}

std::optional<WireMessage> WireDecoder::next() {
  // An empty result means either that more bytes are needed or that the decoder is broken; the
  // caller tells them apart with broken(). taken_ never passes the end of pending_, so the
  // subtraction cannot wrap.
  if (broken_ || pending_.size() - taken_ < kHeader) return std::nullopt;
  const std::string_view header = std::string_view(pending_).substr(taken_, kHeader);
  Reader sizeReader(header.substr(1));
  const std::uint64_t size = sizeReader.number();
  // Checked before waiting for the payload, so that an impossible length breaks the decoder at
  // once.
  if (size > kLargestMessage) {
    broken_ = true;
    return std::nullopt;
  }
  if (size > pending_.size() - taken_ - kHeader) {
    pending_.reserve(taken_ + kHeader + static_cast<std::size_t>(size));  // grown once
    return std::nullopt;
  }
  const auto kind = static_cast<Kind>(header.front());
  const auto end = taken_ + kHeader + static_cast<std::size_t>(size);
  const std::string_view payload =
      std::string_view(pending_).substr(taken_ + kHeader, static_cast<std::size_t>(size));
  // A set's log, its last field, is taken from the bytes when nothing else is pending.
  const bool takeLog = kind == Kind::set && taken_ == 0 && end == pending_.size();
  auto message = readPayload(kind, payload, takeLog ? &pending_ : nullptr);
  if (!message) {
    broken_ = true;
    return std::nullopt;
  }
  // An emptied pending_ means the log was moved out of it, and taken_ is already 0. Otherwise the
  // log was absent or empty, and the message is dropped from the bytes as usual.
  if (takeLog && pending_.empty()) return message;
  taken_ = end;
  // Erasing moves the bytes behind, so it waits until more than half is taken: with 100 pending
  // and messages of 30, the first only sets taken_ to 30, and the second brings it to 60 and moves
  // the last 40 to the front.
  if (taken_ == pending_.size() || taken_ > pending_.size() / 2) {
    pending_.erase(0, taken_);  // what was taken is dropped, so that the bytes do not pile up
    taken_ = 0;
  }
  return message;
}

}  // namespace DiagnosticSummary
