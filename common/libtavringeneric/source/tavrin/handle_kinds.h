// The kinds of handle a ScopedHandle owns that portable code keeps: an open file and a socket,
// each held in the system's own type, so that no cast stands between the owner and a call.
// handle_kinds_win32.h and handle_kinds_posix.h hold each system's other kinds.
//
// Failures: none reported; what a closing call returns is ignored.
#pragma once

#include <cstdint>

#include "tavrin/scoped_handle.h"

namespace TavrinDesk {

// The system's types, spelt without its headers: a Windows HANDLE is a void*, a SOCKET a
// pointer-sized unsigned integer (handle_kinds_win32.cpp checks both against windows.h); POSIX
// has a descriptor for both. Types only: the code that uses them is in per-system files.
#ifdef _WIN32
using SystemFile = void*;
using SystemSocket = std::uintptr_t;
#else
using SystemFile = int;
using SystemSocket = int;
#endif

// An open file: a Windows HANDLE, which no call's INVALID_HANDLE_VALUE nor nullptr holds; or a
// descriptor, -1 holding none.
struct FileHandle {
  using Value = SystemFile;
  static Value none();
  static bool holds(Value file);
  static void close(Value file);  // CloseHandle or close
};

// A socket: a Windows SOCKET (INVALID_SOCKET holds none) or a descriptor (-1).
struct SocketHandle {
  using Value = SystemSocket;
  static Value none();
  static bool holds(Value socket);
  static void close(Value socket);  // closesocket or close
};

}  // namespace TavrinDesk
