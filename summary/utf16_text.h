// UTF-16 text and single characters written as UTF-8, for the files Windows' tools save in
// UTF-16 and the code pages' letters: the library's codec.
//
// Failures: none but memory's; what is not UTF-16 becomes U+FFFD.
#pragma once

#include "tavrin/unicode.h"

namespace DiagnosticSummary {

using TavrinDesk::appendUtf8;
using TavrinDesk::ByteOrder;
using TavrinDesk::utf8Length;
using TavrinDesk::utf8OfUtf16Units;

}  // namespace DiagnosticSummary
