// Conversion between wide text and UTF-8, and the text of a system error code.
#pragma once

#include <string>

namespace TavrinDesk {

// Converts up to the first NUL; any failure gives an empty result.
std::string wideToUtf8(const std::wstring& text);

// Converts NUL-terminated UTF-8; invalid bytes become U+FFFD.
std::wstring utf8ToWide(const char* text);

// The system's message for an error code, unchanged (a trailing line break included); empty
// when the system has none.
std::wstring getSystemErrorMessage(int code);

// "[context: ]Error <code>: <system message>".
std::wstring formatErrorText(int code, const std::wstring& context);

}  // namespace TavrinDesk
