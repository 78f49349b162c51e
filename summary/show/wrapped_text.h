// A text report fitted to a console's width: each line too long is broken at blanks, its
// continuation indented as the line was (a numbered step's under its text), never inside a
// quoted text, between an option and its value, or inside one of the texts given as unbreakable
// (a command, a path, a port's reply). A word longer than the width stays whole on a line of its
// own.
//
// Failures: none but memory's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DiagnosticSummary {

// width: the columns a line may fill; each character of UTF-8 counts one.
std::string wrappedText(std::string_view text, std::size_t width,
                        const std::vector<std::string>& unbreakable);

}  // namespace DiagnosticSummary
