// strerror_r's text for errno values.
#include <cstring>

#include "tavrin/error_text.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {

std::wstring getSystemErrorMessage(int code) {
  if (strerrorname_np(code) == nullptr) return std::wstring();  // no text for this code
  char buffer[256];
  return utf8ToWide(strerror_r(code, buffer, sizeof buffer));
}

}  // namespace TavrinDesk
