// Stage four of reading a returned log: how a probed port answered, from its probe's last line.
//
// Failures: none but memory's; a last line this reader does not know is Failed.
#pragma once

#include <string>
#include <string_view>

namespace DiagnosticSummary {

enum class Verdict {
  Greeting,  // "Server resp" and U+FFFD alone: a ZeroMQ greeting's first byte, 0xFF
  Refused,   // "connect error : 10061" (POSIX: 111)
  Silent,    // "recv failed : 10060" (POSIX: 110): accepted, then nothing within the bound
  Closed,    // "Server resp" and nothing: accepted, then closed without a byte
  Reply,     // "Server resp" and other bytes, e.g. an HTTP answer
  Failed,    // any other error, or a block cut short
};

const char* verdictName(Verdict verdict);

struct ProbeEnd {
  Verdict verdict = Verdict::Failed;
  // The step's text; for a reply, what follows "Server resp" on its first line.
  std::string detail;
};

// The verdict of a probe whose last step (the text after the probe's prefix) is step; continued:
// lines without a time stamp followed it (a reply that went on over several lines).
ProbeEnd probeEnd(std::string_view step, bool continued);

}  // namespace DiagnosticSummary
