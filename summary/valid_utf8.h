// Text from a returned file made valid UTF-8 for the reports, by the rules the tool's own
// conversion follows: the library's codec.
//
// Failures: none but memory's.
#pragma once

#include "tavrin/unicode.h"

namespace DiagnosticSummary {

using TavrinDesk::validUtf8;
using TavrinDesk::validUtf8Length;

}  // namespace DiagnosticSummary
