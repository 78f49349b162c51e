// The kinds of handle a ScopedHandle owns that only the Windows build has (see handle_kinds.h).
//
// Failures: none reported; what a closing call returns is ignored.
#pragma once

#include <objbase.h>  // CoTaskMemFree
#include <windows.h>

#include "tavrin/handle_kinds.h"

namespace TavrinDesk {

// A kernel object's handle (a file, pipe, process, thread or job): one kind with the open file's,
// as Windows closes them all alike. Some calls give INVALID_HANDLE_VALUE for no handle and others
// nullptr, so neither is held: neither is ever closed.
using KernelObject = FileHandle;

// What FindFirstFileW gives (INVALID_HANDLE_VALUE when it fails).
struct FindHandle {
  using Value = HANDLE;
  static Value none() { return INVALID_HANDLE_VALUE; }
  static bool holds(Value find) { return find != none() && find != nullptr; }
  static void close(Value find) { FindClose(find); }
};

// Memory the system handed out with LocalAlloc (FORMAT_MESSAGE_ALLOCATE_BUFFER).
struct LocalMemory {
  using Value = wchar_t*;
  static Value none() { return nullptr; }
  static bool holds(const wchar_t* memory) { return memory != none(); }
  static void close(Value memory) { LocalFree(memory); }
};

// Memory the system handed out with CoTaskMemAlloc.
struct TaskMemory {
  using Value = wchar_t*;
  static Value none() { return nullptr; }
  static bool holds(const wchar_t* memory) { return memory != none(); }
  static void close(Value memory) { CoTaskMemFree(memory); }
};

// The attribute list of a process start, which must be deleted once the process has started.
struct AttributeList {
  using Value = LPPROC_THREAD_ATTRIBUTE_LIST;
  static Value none() { return nullptr; }
  static bool holds(Value list) { return list != none(); }
  static void close(Value list) { DeleteProcThreadAttributeList(list); }
};

}  // namespace TavrinDesk
