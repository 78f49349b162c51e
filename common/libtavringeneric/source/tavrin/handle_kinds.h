// The kinds of handle a ScopedHandle owns, each with one value for none: -1 for a Windows HANDLE
// (whose nullptr holds nothing either) or SOCKET and for a POSIX descriptor, nullptr for a
// pointer. The kinds that portable code keeps are here; handle_kinds_win32.h and
// handle_kinds_posix.h hold each system's own.
//
// Failures: none reported; what a closing call returns is ignored.
#pragma once

#include <cstdint>

#include "tavrin/scoped_handle.h"

namespace TavrinDesk {

// An open file: a Windows HANDLE (as KernelObject) or a descriptor (as FileDescriptor), held as
// an integer, which both fit.
struct FileHandle {
  using Value = std::intptr_t;
  static constexpr Value none() { return -1; }
  static bool holds(Value file);
  static void close(Value file);  // CloseHandle or close
};

// A socket: a Windows SOCKET, or a descriptor (as FileDescriptor), held as an integer.
struct SocketHandle {
  using Value = std::uintptr_t;
  static constexpr Value none() { return static_cast<Value>(-1); }
  static bool holds(Value socket);
  static void close(Value socket);  // closesocket or close
};

}  // namespace TavrinDesk
