// The language of the customer's Windows, as its texts in the files show it: netstat's states and
// headings, the system's error texts in the log, Explorer's names for a copied folder.
//
// Failures: none but memory's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decide/reply_words.h"

namespace DiagnosticSummary {

struct FilesLanguage {
  const LanguageWords* language;
  std::string evidence;  // the first text found of it, where: netstat2.log: "ABHÖREN"
};

// A text of the files and the name support knows it by ("netstat2.log").
struct FilesText {
  std::string_view where;
  std::string_view text;
};

// The language with the most of its evidence texts found (each counted once); the earlier
// in the table on a tie; none when the texts show no language's.
std::optional<FilesLanguage> languageOfFiles(const std::vector<FilesText>& texts);

}  // namespace DiagnosticSummary
