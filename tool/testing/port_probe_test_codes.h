// The codes that this system's sockets give for the probe's failures, as the tests expect them.
#pragma once

namespace DiagnosticApp {
namespace testing {

extern const int kConnectionRefusedCode;
extern const int kTimedOutCode;
// What a receive on a connection that the peer has reset gives: the error code, or 0 where the
// system reports an orderly close instead.
extern const int kConnectionResetCode;

}  // namespace testing
}  // namespace DiagnosticApp
