/*
 * Implements the portable file and socket kinds with the Windows calls.
 */
#include "tavrin/handle_kinds_win32.h"

#include <winsock2.h>

#include <type_traits>

namespace TavrinDesk {

// If an alias in handle_kinds.h differed from the system's type, the build would stop here.
static_assert(std::is_same_v<FileHandle::Value, HANDLE>, "a file is held as a HANDLE");
static_assert(std::is_same_v<SocketHandle::Value, SOCKET>, "a socket is held as a SOCKET");

FileHandle::Value FileHandle::none() { return INVALID_HANDLE_VALUE; }
bool FileHandle::holds(Value file) { return file != none() && file != nullptr; }
void FileHandle::close(Value file) { CloseHandle(file); }

SocketHandle::Value SocketHandle::none() { return INVALID_SOCKET; }
// Only INVALID_SOCKET is excluded; zero counts as held, unlike a null HANDLE.
bool SocketHandle::holds(Value socket) { return socket != none(); }
void SocketHandle::close(Value socket) { closesocket(socket); }

}  // namespace TavrinDesk
