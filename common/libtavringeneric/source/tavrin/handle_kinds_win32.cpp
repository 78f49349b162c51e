#include "tavrin/handle_kinds_win32.h"

#include <winsock2.h>

namespace TavrinDesk {
namespace {
HANDLE native(FileHandle::Value file) {
  return reinterpret_cast<HANDLE>(file);  // NOLINT(performance-no-int-to-ptr): a HANDLE's value
}
}  // namespace

bool FileHandle::holds(Value file) {
  static_assert(none() == -1, "INVALID_HANDLE_VALUE is -1");
  return KernelObject::holds(native(file));
}

void FileHandle::close(Value file) { KernelObject::close(native(file)); }

bool SocketHandle::holds(Value socket) {
  static_assert(none() == INVALID_SOCKET, "none is the value of a failed socket");
  return socket != none();
}

void SocketHandle::close(Value socket) { closesocket(static_cast<SOCKET>(socket)); }

}  // namespace TavrinDesk
