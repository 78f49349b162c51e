// The codes that this system's sockets give for the probe's failures, as the tests expect them.
#pragma once

namespace DiagnosticApp {
namespace testing {

extern const int kConnectionRefusedCode;
extern const int kTimedOutCode;

}  // namespace testing
}  // namespace DiagnosticApp
