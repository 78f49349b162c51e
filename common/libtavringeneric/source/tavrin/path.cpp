/*
 * Works on separator characters alone: joinPath relies on ensureTrailingSeparator for the seam,
 * and getParentDirectory on stripTrailingSeparators before it cuts.
 */
#include "tavrin/path.h"

namespace TavrinDesk {

void ensureTrailingSeparator(std::wstring& path) {
  if (path.empty() || pathSeparators.find(path.back()) != std::wstring::npos) return;
  path += insertedPathSeparator();
}

void stripTrailingSeparators(std::wstring& path) {
  const auto last = path.find_last_not_of(pathSeparators);
  path.erase(last == std::wstring::npos ? 0 : last + 1);
}

std::wstring joinPath(const std::wstring& left, const std::wstring& right) {
  std::wstring result = left;
  if (right.empty()) return result;
  ensureTrailingSeparator(result);
  // Still empty only when left was empty; right then keeps its leading separators, so "\b" stays
  // "\b".
  if (result.empty()) return right;
  const auto first = right.find_first_not_of(pathSeparators);
  if (first != std::wstring::npos) result.append(right, first, std::wstring::npos);
  return result;
}

std::wstring getParentDirectory(const std::wstring& path) {
  std::wstring result = path;
  stripTrailingSeparators(result);
  const auto last = result.find_last_of(pathSeparators);
  if (last == std::wstring::npos) return result;
  // Cuts at one separator only, so "C:/a//b" gives "C:/a/".
  return result.substr(0, last);
}

}  // namespace TavrinDesk
