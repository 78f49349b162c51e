// For the POSIX build's system calls: the paths the tool builds in the Windows style.
//
// Failures: none; the conversion is purely textual.
#pragma once

#include <string>

namespace TavrinDesk {

// A path in UTF-8 as the POSIX system takes it: every "\" becomes "/" (UTF-8 holds no other
// byte 0x5C, so only separators change).
std::string toPosixPath(std::string utf8Path);

}  // namespace TavrinDesk
