/*
 * Gives the POSIX build its inserted separator and turns backslashes into slashes in place.
 */
#include "tavrin/path_posix.h"

#include "tavrin/path.h"

namespace TavrinDesk {

wchar_t insertedPathSeparator() { return L'/'; }

std::string toPosixPath(std::string utf8Path) {
  for (auto& c : utf8Path)
    if (c == '\\') c = '/';
  return utf8Path;
}

}  // namespace TavrinDesk
