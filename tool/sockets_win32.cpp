/*
 * Carries out the socket calls over Winsock, with select bounding the waits for a connect and for
 * incoming data. A SocketsLibrary has to be started before a StreamSocket is created and outlive
 * its use, since Winsock calls fail without it. Error codes are fetched right after the failing
 * call, before a later call can replace them.
 */
#include <winsock2.h>

#include "sockets.h"

namespace DiagnosticApp {
namespace {

constexpr int kAddressLength = 16;
static_assert(sizeof(sockaddr_in) == kAddressLength, "an IPv4 socket address is 16 bytes");

// Splits the bound into whole seconds and a rest in microseconds: 1500 ms gives tv_sec 1 and
// tv_usec 500000.
timeval toTimeval(std::chrono::milliseconds bound) {
  timeval result{};
  result.tv_sec = static_cast<long>(bound.count() / 1000);
  result.tv_usec = static_cast<long>(bound.count() % 1000 * 1000);
  return result;
}

}  // namespace

SocketsLibrary::SocketsLibrary() {
  WSADATA data;
  startUpError_ = WSAStartup(MAKEWORD(2, 2), &data);
}

SocketsLibrary::~SocketsLibrary() {
  if (startUpError_ == 0) WSACleanup();
}

StreamSocket::StreamSocket()
    : handle_(socket(AF_INET, SOCK_STREAM, 0)),
      creationError_(handle_.valid() ? 0 : WSAGetLastError()) {}

int StreamSocket::connectToLoopback(std::uint16_t port, std::chrono::milliseconds bound) {
  const SOCKET handle = handle_.get();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  address.sin_port = htons(port);

  // A blocking connect waits as long as the system likes: connect without blocking and wait
  // for the outcome with select instead.
  u_long nonBlocking = 1;
  if (ioctlsocket(handle, FIONBIO, &nonBlocking) != 0) return WSAGetLastError();
  int code = 0;
  if (connect(handle, reinterpret_cast<const sockaddr*>(&address), kAddressLength) < 0) {
    code = WSAGetLastError();
    if (code == WSAEWOULDBLOCK) {
      fd_set writable;
      FD_ZERO(&writable);
      FD_SET(handle, &writable);
      fd_set failed;  // Winsock reports a failed connect here, not as writable
      FD_ZERO(&failed);
      FD_SET(handle, &failed);
      timeval timeout = toTimeval(bound);
      const int ready = select(0, nullptr, &writable, &failed, &timeout);
      if (ready == SOCKET_ERROR) {
        code = WSAGetLastError();
      } else if (ready == 0) {
        code = WSAETIMEDOUT;
      } else {
        // select tells only that the attempt has ended. SO_ERROR gives its outcome, 0 for a
        // connection made, and replaces the WSAEWOULDBLOCK still held in code.
        int length = sizeof code;
        if (getsockopt(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&code), &length) != 0)
          code = WSAGetLastError();
      }
    }
  }
  u_long blocking = 0;
  // Runs after a failed or timed-out connect too; the connect's own error takes precedence over
  // one from restoring the mode.
  if (ioctlsocket(handle, FIONBIO, &blocking) != 0 && code == 0) code = WSAGetLastError();
  return code;
}

int StreamSocket::sendOnce(const char* data, int length) {
  return send(handle_.get(), data, length, 0) < 0 ? WSAGetLastError() : 0;
}

int StreamSocket::receiveOnce(char* buffer, int capacity, std::chrono::milliseconds bound,
                              int& received) {
  received = 0;
  const SOCKET handle = handle_.get();
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(handle, &readable);
  timeval timeout = toTimeval(bound);
  const int ready = select(0, &readable, nullptr, nullptr, &timeout);
  if (ready == SOCKET_ERROR) return WSAGetLastError();
  if (ready == 0) return WSAETIMEDOUT;
  // Readable can also mean that the peer has closed: recv then gives 0, which is passed on as
  // success with no bytes.
  const int count = recv(handle, buffer, capacity, 0);
  if (count == SOCKET_ERROR) return WSAGetLastError();
  received = count;
  return 0;
}

}  // namespace DiagnosticApp
