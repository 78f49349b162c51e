/*
 * Frames the system's message for an error code with its number and an optional context.
 */
#include "tavrin/error_text.h"

#include <sstream>

namespace TavrinDesk {

std::wstring formatErrorText(int code, const std::wstring& context) {
  std::wostringstream text;
  // An empty context drops its separator too, so the text then starts at "Error".
  if (!context.empty()) text << context << L": ";
  text << L"Error " << code << L": " << getSystemErrorMessage(code);
  return text.str();
}

}  // namespace TavrinDesk
