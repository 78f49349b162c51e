/*
 * Treats files and sockets alike as descriptors, with -1 alone meaning none.
 */
#include "tavrin/handle_kinds_posix.h"

namespace TavrinDesk {

FileHandle::Value FileHandle::none() { return -1; }
bool FileHandle::holds(Value file) { return file != none(); }
// Without the leading :: the name would find this member.
void FileHandle::close(Value file) { ::close(file); }

SocketHandle::Value SocketHandle::none() { return -1; }
bool SocketHandle::holds(Value socket) { return socket != none(); }
void SocketHandle::close(Value socket) { ::close(socket); }

}  // namespace TavrinDesk
