// The sockets services of the port probe: Winsock on Windows, BSD sockets elsewhere.
//
// Failures: every call gives the system's error code, 0 when it succeeded (read right after the
// failing call; the system's timeout code when a bounded wait ran out).
#pragma once

#include <chrono>
#include <cstdint>

#include "tavrin/handle_kinds.h"

namespace DiagnosticApp {

// Keeps the sockets library started for its lifetime (version 2.2). Cleans up only after a
// successful start-up. Nothing to start on POSIX.
class SocketsLibrary {
 public:
  SocketsLibrary();
  ~SocketsLibrary();  // NOLINT(performance-trivially-destructible): Windows cleans up here
  SocketsLibrary(const SocketsLibrary&) = delete;
  SocketsLibrary& operator=(const SocketsLibrary&) = delete;

  // The code that the start-up returned.
  int startUpError() const { return startUpError_; }

 private:
  int startUpError_;
};

// An IPv4 stream socket, closed when destroyed. Each operation makes one attempt.
class StreamSocket {
 public:
  StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // The code that creating the socket failed with. The other calls need a created socket; on one
  // that failed they act on no socket or descriptor, and fail.
  int creationError() const { return creationError_; }

  // Connects to 127.0.0.1 on the port, waiting at most `bound`. The socket is blocking again
  // afterwards.
  int connectToLoopback(std::uint16_t port, std::chrono::milliseconds bound);

  // One send with flags 0; a short send is no failure.
  int sendOnce(const char* data, int length);

  // One receive of at most `capacity` bytes once data, the peer's close or an error is there,
  // waiting at most `bound` for it. `received` is the number of bytes received, 0 when the peer
  // closed (and after a failure).
  int receiveOnce(char* buffer, int capacity, std::chrono::milliseconds bound, int& received);

 private:
  TavrinDesk::ScopedHandle<TavrinDesk::SocketHandle> handle_;
  int creationError_;
};

}  // namespace DiagnosticApp
