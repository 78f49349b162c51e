// A wrapper that moves its content when copied, so move-only values can travel through
// interfaces that copy (g3log 2.x interface).
#pragma once

#include <utility>

namespace g3 {
template <typename Moveable>
struct MoveOnCopy {
  mutable Moveable _move_only;

  explicit MoveOnCopy(Moveable&& m) : _move_only(std::move(m)) {}
  MoveOnCopy(MoveOnCopy const& t) : _move_only(std::move(t._move_only)) {}
  MoveOnCopy(MoveOnCopy&& t) noexcept : _move_only(std::move(t._move_only)) {}

  Moveable& get() { return _move_only; }
};
}  // namespace g3
