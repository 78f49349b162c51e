#include <cerrno>

#include "port_probe_test_codes.h"

namespace DiagnosticApp {
namespace testing {

const int kConnectionRefusedCode = ECONNREFUSED;  // 111 on Linux
const int kTimedOutCode = ETIMEDOUT;              // 110 on Linux
const int kConnectionResetCode = ECONNRESET;      // 104 on Linux

}  // namespace testing
}  // namespace DiagnosticApp
