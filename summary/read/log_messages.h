// Stage two of reading a returned log: its text cut into messages, one per log statement.
//
// Failures: none but memory's; what is not in the log's layout becomes a note or a count.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read/log_notes.h"
#include "tavrin/g3integration/log_line_parse.h"

namespace DiagnosticSummary {

// One statement: a line in the log's layout and the lines without a time stamp after it.
struct Message {
  std::size_t lineNumber = 0;
  TavrinDesk::Log::g3integration::LogLine line;  // its text valid UTF-8, cut at kTextBound
  std::vector<std::string> continuation;         // the first kKeptContinuations, each cut too
  std::size_t continuedLines = 0;                // all of them
};

// How much of one line is kept: a probe's reply is at most 2000 bytes, a path a few hundred.
constexpr std::size_t kTextBound = std::size_t{64} * 1024U;
constexpr std::size_t kKeptContinuations = 16;

// What the text as a whole was.
struct MessageCounts {
  std::size_t messages = 0;
  std::size_t lines = 0;  // physical lines
  bool empty = false;     // nothing but a byte-order mark and blank lines
};

// The log's text as UTF-8: without its byte-order mark, and converted when it was saved as
// UTF-16 (with its byte-order mark), as an editor may re-save it. Nothing when it is UTF-8 already.
std::optional<std::string> utf8OfUtf16(std::string_view log);

// Cuts log (UTF-8, byte-order mark allowed) into messages and hands each to sink in order. A
// message starts at a time stamp in the layout of a log line, also inside a physical line (after
// a line torn by a crash, or the NUL bytes a lost write leaves); what comes before it in that
// line was torn and is noted. Inside a probe's reply a time stamp starts a message only when the
// reply's text before it cannot be one the tool wrote: the listener may have sent a forged one.
MessageCounts readMessages(std::string_view log, LogNotes& notes,
                           const std::function<void(const Message&)>& sink);

}  // namespace DiagnosticSummary
