#include "read/log_messages.h"

#include <algorithm>
#include <utility>

#include "diagnosticlog/log_texts.h"
#include "given/tool_files.h"
#include "tavrin/control_characters.h"
#include "tavrin/g3integration/log_file.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;
using TavrinDesk::Log::g3integration::LogLine;
using TavrinDesk::Log::g3integration::parseLogLine;

// Enough of a line to tell its layout: both times, a thread id and the level.
constexpr std::size_t kHeaderBound = 128;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a log line starts at text's start: "- YYYY-MM-DD " and the rest of the layout.
bool startsMessage(std::string_view text) {
  static constexpr std::string_view kStamp = "- 9999-99-99 ";
  if (text.size() < kStamp.size()) return false;
  for (std::size_t i = 0; i < kStamp.size(); ++i) {
    if (kStamp[i] == '9' ? !isDigit(text[i]) : text[i] != kStamp[i]) return false;
  }
  return parseLogLine(text.substr(0, kHeaderBound)).has_value();
}

// Where the text of the log line that starts at text's start begins.
std::size_t textStart(std::string_view text) {
  const std::string_view header = text.substr(0, kHeaderBound);
  const auto parts = parseLogLine(header);
  return parts ? header.size() - parts->text.size() : 0;
}

// Where a probe's reply starts in the log line at text's start, or npos when it holds none.
std::size_t replyStart(std::string_view text) {
  const std::size_t at = textStart(text);
  const std::string_view probe = Texts::kProbe.utf8();
  const std::string_view response = Texts::kServerResponse.utf8();
  const std::string_view rest = text.substr(at);
  if (rest.substr(0, probe.size()) != probe ||
      rest.substr(probe.size(), response.size()) != response)
    return std::string_view::npos;
  return at + probe.size() + response.size();
}

// Whether the tool could have logged text as (the start of) a reply: it writes a reply as valid
// UTF-8 with every control character escaped, so the NUL bytes of a lost write or any other raw
// control character mean the line was torn there.
bool couldBeReply(std::string_view text) {
  return TavrinDesk::validUtf8Length(text) == text.size() &&
         !TavrinDesk::holdsControlCharacter(text);
}

// Where the next log line starts in the line after the one at its start, or npos. A reply is the
// peer's text: a log line in it is a forgery unless what comes before it cannot be a reply.
std::size_t nextStart(std::string_view line, std::size_t start) {
  const std::size_t reply =
      startsMessage(line.substr(start)) ? replyStart(line.substr(start)) : std::string_view::npos;
  // The reply's text from its start up to here could be a reply; each piece is checked once.
  std::size_t checked = reply == std::string_view::npos ? reply : start + reply;
  for (auto at = line.find("- ", start + 1); at != std::string_view::npos;
       at = line.find("- ", at + 1)) {
    if (!startsMessage(line.substr(at))) continue;
    if (checked == std::string_view::npos || at < checked ||
        !couldBeReply(line.substr(checked, at - checked)))
      return at;
    checked = at;
  }
  return std::string_view::npos;
}

std::string cut(std::string_view text) { return TavrinDesk::validUtf8(text.substr(0, kTextBound)); }

class Assembler {
 public:
  Assembler(LogNotes& notes, const std::function<void(const Message&)>& sink)
      : notes_(notes), sink_(sink) {}

  void line(std::string_view physical, std::size_t lineNumber) {
    std::size_t start = startsMessage(physical) ? 0 : nextStart(physical, 0);
    if (start == std::string_view::npos) {
      continuation(physical, lineNumber);
      return;
    }
    if (start > 0) torn(physical.substr(0, start), lineNumber);
    while (true) {
      const std::size_t next = nextStart(physical, start);
      if (next == std::string_view::npos) {
        begin(physical.substr(start), lineNumber);
        return;
      }
      torn(physical.substr(start, next - start), lineNumber);
      start = next;
    }
  }

  // Hands on the last message; returns the counts and the notes about lines before the first.
  MessageCounts finish(std::size_t lines) {
    flush();
    if (invalidText_)
      notes_.add(std::string(Texts::kLogFileName.utf8()) +
                 " holds bytes that are not UTF-8, shown as U+FFFD");
    if (foreign_ > 0)
      notes_.add(std::string(Texts::kLogFileName.utf8()) + ": " + std::to_string(foreign_) +
                 " line(s) before its first log line are not in the log's layout (first: line " +
                 std::to_string(firstForeign_) + ")");
    MessageCounts counts;
    counts.messages = messages_;
    counts.lines = lines;
    return counts;
  }

 private:
  void checkText(std::string_view text) {
    invalidText_ = invalidText_ || TavrinDesk::validUtf8Length(text) != text.size();
  }

  void begin(std::string_view text, std::size_t lineNumber) {
    flush();
    checkText(text);
    auto parts = parseLogLine(text.substr(0, kTextBound));
    if (!parts) return;  // cannot happen: startsMessage said so
    parts->text = TavrinDesk::validUtf8(parts->text);
    if (text.size() > kTextBound)
      notes_.addAt(Texts::kLogFileName.utf8(), lineNumber,
                   "a log line longer than its first 64 KiB, cut there");
    pending_ = Message{lineNumber, std::move(*parts), {}, 0};
    ++messages_;
  }

  void continuation(std::string_view text, std::size_t lineNumber) {
    checkText(text);
    if (!pending_) {
      if (!text.empty() && foreign_++ == 0) firstForeign_ = lineNumber;
      return;
    }
    if (pending_->continuedLines++ < kKeptContinuations)
      pending_->continuation.push_back(cut(text));
  }

  // The part of a line that a log line starting inside it cut short.
  void torn(std::string_view text, std::size_t lineNumber) {
    checkText(text);
    flush();
    notes_.addAt(Texts::kLogFileName.utf8(), lineNumber,
                 "a line cut short, the next log line glued to it (a crash or power loss); "
                 "skipped");
  }

  void flush() {
    if (pending_) sink_(*pending_);
    pending_.reset();
  }

  LogNotes& notes_;
  const std::function<void(const Message&)>& sink_;
  std::optional<Message> pending_;
  std::size_t messages_ = 0;
  std::size_t foreign_ = 0;
  std::size_t firstForeign_ = 0;
  bool invalidText_ = false;
};

}  // namespace

std::optional<std::string> utf8OfUtf16(std::string_view log) {
  const std::string_view mark = log.substr(0, 2);
  if (mark != "\xFF\xFE" && mark != "\xFE\xFF") return std::nullopt;
  return TavrinDesk::utf8OfUtf16Units(log.substr(2), mark == "\xFF\xFE"
                                                         ? TavrinDesk::ByteOrder::little
                                                         : TavrinDesk::ByteOrder::big);
}

MessageCounts readMessages(std::string_view log, LogNotes& notes,
                           const std::function<void(const Message&)>& sink) {
  const std::string_view bom = TavrinDesk::Log::g3integration::kByteOrderMark;
  if (log.substr(0, bom.size()) == bom) log.remove_prefix(bom.size());
  const bool empty = log.find_first_not_of("\r\n") == std::string_view::npos;
  if (!log.empty() && log.back() != '\n')
    notes.add(std::string(Texts::kLogFileName.utf8()) +
              " ends inside a line: the file may be cut short");

  Assembler assembler(notes, sink);
  std::size_t lineNumber = 0;
  const auto next = [&] {
    const auto end = log.find('\n');
    std::string_view physical = log.substr(0, end);
    log.remove_prefix(end == std::string_view::npos ? log.size() : end + 1);
    ++lineNumber;
    if (!physical.empty() && physical.back() == '\r') physical.remove_suffix(1);
    return physical;
  };
  std::string joined;  // a line a mail client broke, put together again
  while (!log.empty()) {
    const std::size_t first = lineNumber + 1;
    std::string_view physical = next();
    if (isSoftBreak(physical) && !log.empty() && !startsMessage(log)) {
      joined.assign(physical.substr(0, kTextBound + 1));
      do {
        physical = next();
        joined.append(physical.substr(0, kTextBound + 1 - std::min(joined.size(), kTextBound + 1)));
        // Every piece but the last ends in its blank.
      } while (!physical.empty() && physical.back() == ' ' && !log.empty() && !startsMessage(log));
      physical = joined;
    }
    assembler.line(physical, first);
  }
  MessageCounts counts = assembler.finish(lineNumber);
  counts.empty = empty;
  return counts;
}

}  // namespace DiagnosticSummary
