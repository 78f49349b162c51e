#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "sockets.h"

namespace DiagnosticApp {
namespace {

// Waits for the events; 0 when they came, else the error code (ETIMEDOUT when the bound ran out).
// A signal that interrupts the wait is no failure of the socket: the wait goes on for the time
// that is left.
int waitFor(int fd, short events, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return 0;
    if (ready == 0) return ETIMEDOUT;
    if (errno != EINTR) return errno;
  }
}

}  // namespace

SocketsLibrary::SocketsLibrary() : startUpError_(0) {}

SocketsLibrary::~SocketsLibrary() = default;

// A failed socket's -1 is held as none, which every later call refuses (EBADF). No program the
// process starts gets the socket.
StreamSocket::StreamSocket()
    : handle_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      creationError_(handle_.valid() ? 0 : errno) {}

int StreamSocket::connectToLoopback(std::uint16_t port, std::chrono::milliseconds bound) {
  const int fd = handle_.get();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr("127.0.0.1");
  address.sin_port = htons(port);

  // Connect without blocking so that the wait for the outcome can be bounded.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return errno;
  int code = 0;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
    code = errno;
    if (code == EINPROGRESS) {
      code = waitFor(fd, POLLOUT, bound);
      socklen_t length = sizeof code;
      if (code == 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length) < 0) code = errno;
    }
  }
  if (fcntl(fd, F_SETFL, flags) < 0 && code == 0) code = errno;
  return code;
}

int StreamSocket::sendOnce(const char* data, int length) {
  // A peer that has gone must give an error here, as on Windows, not a SIGPIPE.
  return send(handle_.get(), data, static_cast<size_t>(length), MSG_NOSIGNAL) < 0 ? errno : 0;
}

int StreamSocket::receiveOnce(char* buffer, int capacity, std::chrono::milliseconds bound,
                              int& received) {
  received = 0;
  const int fd = handle_.get();
  const int code = waitFor(fd, POLLIN, bound);
  if (code != 0) return code;
  const ssize_t count = recv(fd, buffer, static_cast<size_t>(capacity), 0);
  if (count < 0) return errno;
  received = static_cast<int>(count);
  return 0;
}

}  // namespace DiagnosticApp
