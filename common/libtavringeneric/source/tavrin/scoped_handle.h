// One owner for every kind of system handle (a Windows HANDLE, a descriptor, memory the system
// handed out), which makes the closing call when the owner goes.
//
// Failures: none reported; what the closing call returns is ignored, as nothing could be done
// about it.
#pragma once

#include <utility>

namespace TavrinDesk {

// Owns one handle of a kind, as LLVM's ScopedHandle does. The kind (handle_kinds.h) is a struct
// giving
//   using Value = ...;             the handle's type;
//   static Value none();           the value of an owner given nothing;
//   static bool holds(Value);      false for none() and any other value that holds nothing, which
//                                  is never closed;
//   static void close(Value);      the closing call.
template <typename Kind>
class ScopedHandle {
 public:
  using Value = typename Kind::Value;

  explicit ScopedHandle(Value value = Kind::none()) : value_(value) {}
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  // The moved-from owner holds none() afterwards, so only one owner ever closes the handle.
  ScopedHandle(ScopedHandle&& other) noexcept : value_(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~ScopedHandle() { reset(Kind::none()); }

  bool valid() const { return Kind::holds(value_); }
  Value get() const { return value_; }

  // Gives the handle up without closing it; the owner holds none() afterwards.
  Value release() { return std::exchange(value_, Kind::none()); }

 private:
  void reset(Value value) {
    if (valid()) Kind::close(value_);
    value_ = value;
  }

  Value value_;
};

}  // namespace TavrinDesk
