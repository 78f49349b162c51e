// The text of a system error code, as the log shows a failed system call.
//
// Failures: none reported; a code the system has no text for gives an empty message.
#pragma once

#include <string>

namespace TavrinDesk {

// The system's message for an error code, unchanged (a trailing line break included); empty
// when the system has none.
std::wstring getSystemErrorMessage(int code);

// "[context: ]Error <code>: <system message>".
std::wstring formatErrorText(int code, const std::wstring& context);

// formatErrorText without the line break that ends the system's text, for a text kept to a line.
std::wstring formatErrorLine(int code, const std::wstring& context);

}  // namespace TavrinDesk
