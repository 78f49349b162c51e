#include "port_probe_test_codes.h"

namespace DiagnosticApp {
namespace testing {

// WSAECONNREFUSED and WSAETIMEDOUT, spelled out: these numbers are what the log must show.
const int kConnectionRefusedCode = 10061;
const int kTimedOutCode = 10060;

}  // namespace testing
}  // namespace DiagnosticApp
