#include "tavrin/handle_kinds_posix.h"

namespace TavrinDesk {

bool FileHandle::holds(Value file) {
  static_assert(none() == FileDescriptor::none(), "a descriptor's none");
  return FileDescriptor::holds(static_cast<int>(file));
}

void FileHandle::close(Value file) { FileDescriptor::close(static_cast<int>(file)); }

bool SocketHandle::holds(Value socket) { return FileDescriptor::holds(static_cast<int>(socket)); }

void SocketHandle::close(Value socket) { FileDescriptor::close(static_cast<int>(socket)); }

}  // namespace TavrinDesk
