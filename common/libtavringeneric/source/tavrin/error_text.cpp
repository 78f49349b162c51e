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

std::wstring formatErrorLine(int code, const std::wstring& context) {
  std::wstring text = formatErrorText(code, context);
  text.erase(text.find_last_not_of(L"\r\n") + 1);
  return text;
}

}  // namespace TavrinDesk
