// The sockets services of the port probe: Winsock on Windows, BSD sockets elsewhere.
#pragma once

#include <chrono>
#include <cstdint>

namespace DiagnosticApp {

// Keeps the sockets library started for its lifetime (version 2.2). Cleans up only after a
// successful start-up. Nothing to start on POSIX.
class SocketsLibrary {
 public:
  SocketsLibrary();
  ~SocketsLibrary();
  SocketsLibrary(const SocketsLibrary&) = delete;
  SocketsLibrary& operator=(const SocketsLibrary&) = delete;

  // 0 when started, else the code that the start-up returned.
  int startUpError() const { return startUpError_; }

 private:
  int startUpError_;
};

// An IPv4 stream socket, closed when destroyed. Each operation makes one attempt; a negative
// result is a failure, and error() then holds the system's code, read right after the failing
// call (the system's timeout code when a bounded wait ran out).
class StreamSocket {
 public:
  StreamSocket();
  ~StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  bool isOpen() const { return open_; }
  int error() const { return error_; }

  // Connects to 127.0.0.1 on the port, waiting at most `bound`. The socket is blocking again
  // afterwards.
  int connectToLoopback(std::uint16_t port, std::chrono::milliseconds bound);

  // One send with flags 0; returns the number of bytes sent.
  int sendOnce(const char* data, int length);

  // One receive of at most `capacity` bytes once data, the peer's close or an error is there,
  // waiting at most `bound` for it. Returns the number of bytes received, 0 when the peer closed.
  int receiveOnce(char* buffer, int capacity, std::chrono::milliseconds bound);

 private:
  int fail(int code) {
    error_ = code;
    return -1;
  }

  std::uintptr_t handle_;  // SOCKET on Windows, a file descriptor on POSIX
  bool open_;
  int error_ = 0;
};

}  // namespace DiagnosticApp
