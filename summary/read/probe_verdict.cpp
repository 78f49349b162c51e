#include "read/probe_verdict.h"

#include <algorithm>

#include "diagnosticlog/log_texts.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD, as the log shows byte 0xFF

// Whether step is prefix and one of codes.
template <std::size_t N>
bool isCode(std::string_view step, std::string_view prefix, const std::array<long, N>& codes) {
  if (step.substr(0, prefix.size()) != prefix) return false;
  const std::string_view code = step.substr(prefix.size());
  return std::any_of(codes.begin(), codes.end(),
                     [&](long known) { return code == std::to_string(known); });
}

}  // namespace

const char* verdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Greeting:
      return "greeting";
    case Verdict::Refused:
      return "refused";
    case Verdict::Silent:
      return "silent";
    case Verdict::Closed:
      return "closed";
    case Verdict::Reply:
      return "reply";
    case Verdict::Failed:
      break;
  }
  return "failed";
}

ProbeEnd probeEnd(std::string_view step, bool continued) {
  const std::string_view response = Texts::kServerResponse.utf8();
  if (step.substr(0, response.size()) == response) {
    const std::string_view reply = step.substr(response.size());
    if (reply.empty() && !continued) return {Verdict::Closed, std::string(reply)};
    if (reply == kReplacement && !continued) return {Verdict::Greeting, std::string(reply)};
    return {Verdict::Reply, std::string(reply)};
  }
  if (isCode(step, Texts::kConnectFailed.utf8(), Texts::kRefusedCodes))
    return {Verdict::Refused, std::string(step)};
  if (isCode(step, Texts::kReceiveFailed.utf8(), Texts::kTimedOutCodes))
    return {Verdict::Silent, std::string(step)};
  return {Verdict::Failed, std::string(step)};
}

}  // namespace DiagnosticSummary
