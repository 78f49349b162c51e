// Joining and splitting wide-string paths. Purely textual: "/" and "\" both count as separators,
// nothing is resolved or normalised.
//
// Failures: none; every path, the empty one included, gives a result.
#pragma once

#include <string>
#include <string_view>

namespace TavrinDesk {

// Both separator characters.
inline constexpr std::wstring_view pathSeparators = L"/\\";

// The separator this build inserts: "\" on Windows, "/" elsewhere.
wchar_t insertedPathSeparator();

// Appends the inserted separator unless the path is empty or already ends in a separator.
void ensureTrailingSeparator(std::wstring& path);

// Removes every trailing separator; a path of separators only becomes empty.
void stripTrailingSeparators(std::wstring& path);

// left, one separator at the seam, right without its leading separators. An empty right leaves
// left unchanged; an empty left gives right unchanged.
std::wstring joinPath(const std::wstring& left, const std::wstring& right);

// The path without trailing separators, cut before its last separator; a path without any
// separator is its own parent.
std::wstring getParentDirectory(const std::wstring& path);

}  // namespace TavrinDesk
