#include <windows.h>

#include "port_probe_test_codes.h"

namespace DiagnosticApp {
namespace testing {
namespace {
// Wine's ntdll exports its version; Windows' does not.
bool runningUnderWine() noexcept {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
}  // namespace

// WSAECONNREFUSED, WSAETIMEDOUT and WSAECONNRESET, spelled out: these numbers are what the log
// must show. Wine (8.0) hands a receive on a reset connection an orderly close instead of
// WSAECONNRESET.
const int kConnectionRefusedCode = 10061;
const int kTimedOutCode = 10060;
const int kConnectionResetCode = runningUnderWine() ? 0 : 10054;

}  // namespace testing
}  // namespace DiagnosticApp
