// Path composition keeps its invariants for any pieces: no separator doubled at the seam, the
// pieces' own text kept, and a parent never longer than its path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tavrin/path.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}

bool isSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Small alphabet so that separators are common; the byte 0xFF splits left from right.
std::wstring piece(const std::uint8_t* data, std::size_t size) {
  static const wchar_t alphabet[] = L"/\\a:. \u00e9";
  std::wstring text;
  for (std::size_t i = 0; i < size; ++i)
    text += alphabet[data[i] % (sizeof alphabet / sizeof alphabet[0] - 1)];
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace TavrinDesk;
  std::size_t split = 0;
  while (split < size && data[split] != 0xFF) ++split;
  const std::wstring left = piece(data, split);
  const std::wstring right = split < size ? piece(data + split + 1, size - split - 1) : L"";

  const std::wstring joined = joinPath(left, right);
  if (right.empty()) {
    require(joined == left);
  } else if (left.empty()) {
    require(joined == right);
  } else {
    require(joined.compare(0, left.size(), left) == 0);
    std::size_t seam = left.size();
    if (!isSeparator(left.back())) {
      require(joined.size() > seam && joined[seam] == insertedPathSeparator());
      ++seam;
    }
    const std::size_t rest = right.find_first_not_of(pathSeparators);
    const std::wstring tail = rest == std::wstring::npos ? L"" : right.substr(rest);
    require(joined.substr(seam) == tail);
    if (!tail.empty()) require(!isSeparator(joined[seam]));
  }

  for (const std::wstring* path : {&left, &right, &joined}) {
    const std::wstring parent = getParentDirectory(*path);
    require(parent.size() <= path->size());
    require(path->compare(0, parent.size(), parent) == 0);
  }
  return 0;
}
