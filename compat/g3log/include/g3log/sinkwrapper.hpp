// What the worker sees of a sink: somewhere to send a message.
#pragma once

#include "g3log/logmessage.hpp"

namespace g3 {
namespace internal {
struct SinkWrapper {
  virtual ~SinkWrapper() = default;
  virtual void send(LogMessageMover msg) = 0;
};
}  // namespace internal
}  // namespace g3
