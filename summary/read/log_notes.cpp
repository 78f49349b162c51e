#include "read/log_notes.h"

#include <functional>
#include <utility>

namespace DiagnosticSummary {

void LogNotes::add(std::string text) { notes_.push_back(std::move(text)); }

void LogNotes::addAt(std::string_view file, std::size_t lineNumber, const std::string& what) {
  Kind& kind = kinds_[what];
  if (kind.count++ >= kShownPerKind) return;
  kind.lastShown = notes_.size();
  kind.file = file;
  notes_.push_back(std::string(file) + " line " + std::to_string(lineNumber) + ": " + what);
}

std::vector<std::string> LogNotes::take() {
  // Each count goes right after its kind's last shown note; the later of two first.
  std::map<std::size_t, std::string, std::greater<>> counts;
  for (const auto& [what, kind] : kinds_) {
    if (kind.count > kShownPerKind)
      counts[kind.lastShown] = kind.file + ": and " + std::to_string(kind.count - kShownPerKind) +
                               " more line(s) like that: " + what;
  }
  for (auto& [index, text] : counts)
    notes_.insert(notes_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(text));
  kinds_.clear();
  return std::exchange(notes_, {});
}

}  // namespace DiagnosticSummary
