// Times as the log and the reader's options give them ("2026-12-18 12:10:05.120", UTC), and an
// age in words for support.
//
// Failures: a text that is no such time gives nullopt.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace DiagnosticSummary {

using UtcSeconds = std::chrono::sys_seconds;

// "YYYY-MM-DD HH:MM", with ":SS" and a fraction optional; a 'T' may stand for the blank. Checked
// digit by digit and as a date ("2026-02-30" is none).
std::optional<UtcSeconds> utcTimeOf(std::string_view text);

// "YYYY-MM-DD HH:MM:SS".
std::string utcText(UtcSeconds time);

// How long, in the largest whole unit: "less than a minute", "1 minute", "5 hours", "3 days".
std::string durationText(std::chrono::seconds duration);

// The newest run's age as the headline says it: "3 days before this reading", or "... after this
// reading" when its clock was ahead of the reader's.
std::string ageText(UtcSeconds start, UtcSeconds reading);

}  // namespace DiagnosticSummary
