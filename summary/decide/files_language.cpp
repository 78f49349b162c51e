/*
 * Counts how many evidence texts of each language occur in the files and keeps the highest count,
 * with the first match in the order of the evidence table, not of the files.
 */
#include "decide/files_language.h"

namespace DiagnosticSummary {

std::optional<FilesLanguage> languageOfFiles(const std::vector<FilesText>& texts) {
  std::optional<FilesLanguage> best;
  std::size_t bestCount = 0;
  for (const auto& language : replyLanguages()) {
    std::size_t count = 0;
    std::string first;
    for (const std::string_view evidence : language.evidence) {
      for (const auto& [where, text] : texts) {
        if (text.find(evidence) == std::string_view::npos) continue;
        if (count++ == 0) first = std::string(where) + ": \"" + std::string(evidence) + "\"";
        break;
      }
    }
    // Strictly more, so zero matches never make a best.
    if (count > bestCount) {
      bestCount = count;
      best = FilesLanguage{&language, first};
    }
  }
  return best;
}

}  // namespace DiagnosticSummary
