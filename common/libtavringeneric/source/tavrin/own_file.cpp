#include "tavrin/own_file.h"

#include <algorithm>
#include <utility>

#include "tavrin/path.h"

namespace TavrinDesk {

GuardedPath::GuardedPath(const std::wstring& path) {
  std::wstring whole = path;
  stripTrailingSeparators(whole);
  const std::size_t last = whole.find_last_of(pathSeparators);
  if (last == std::wstring::npos) {
    below = whole;
    return;
  }
  // With its separator, so that the whole path reads as given, and a root ("/", "C:\") stays one.
  trusted = whole.substr(0, last + 1);
  below = whole.substr(last + 1);
}

GuardedPath::GuardedPath(std::wstring trusted, std::wstring below)
    : trusted(std::move(trusted)), below(std::move(below)) {}

std::wstring wholePath(const GuardedPath& path) { return joinPath(path.trusted, path.below); }

GuardedPath guardedChild(const GuardedPath& path, const std::wstring& name) {
  return {path.trusted, joinPath(path.below, name)};
}

std::vector<std::wstring> guardedNames(const GuardedPath& path) {
  std::vector<std::wstring> names;
  const std::wstring& below = path.below;
  for (std::size_t start = 0; start <= below.size();) {
    const std::size_t end = std::min(below.find_first_of(pathSeparators, start), below.size());
    if (end > start) names.push_back(below.substr(start, end - start));
    start = end + 1;
  }
  for (const auto& name : names)
    if (name.size() <= 2 && name.find_first_not_of(L'.') == std::wstring::npos) return {};
  return names;
}

}  // namespace TavrinDesk
