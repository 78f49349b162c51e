// The reader's command line as UTF-8. On Windows it is read from the UTF-16 command line: the
// narrow argv holds the ANSI code page's text, where a name such as "日本語" arrives as "???".
//
// Failures: none reported; when the UTF-16 command line cannot be split, argv is taken as given.
#pragma once

#include <string>
#include <vector>

namespace DiagnosticSummary {

// The program's arguments, its name first, as main received them.
std::vector<std::string> utf8Arguments(int argc, const char* const argv[]);

}  // namespace DiagnosticSummary
