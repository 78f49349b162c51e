/*
 * Gives the Windows build the separator that the path helpers insert.
 */
#include "tavrin/path.h"

namespace TavrinDesk {

wchar_t insertedPathSeparator() { return L'\\'; }

}  // namespace TavrinDesk
