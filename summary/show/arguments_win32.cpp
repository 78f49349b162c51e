/*
 * Splits the process's own UTF-16 command line and converts each piece to UTF-8; argc and argv
 * serve only when the split fails.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>

#include "show/arguments.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticSummary {
namespace {

// CommandLineToArgvW's array, which is freed with LocalFree.
struct LocalArray {
  void operator()(wchar_t** array) const { LocalFree(array); }
};

}  // namespace

std::vector<std::string> utf8Arguments(int argc, const char* const argv[]) {
  int count = 0;
  const std::unique_ptr<wchar_t*, LocalArray> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  // The array and its strings are one block, so wide must stay alive until the last is converted.
  for (int i = 0; i < count; ++i) arguments.push_back(TavrinDesk::wideToUtf8(wide.get()[i]));
  return arguments;
}

}  // namespace DiagnosticSummary
