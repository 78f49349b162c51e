// What the worker sees of a sink: somewhere to send messages.
#pragma once

#include "g3log/message_block.hpp"

namespace g3 {
namespace internal {
struct SinkWrapper {
  virtual ~SinkWrapper() = default;
  virtual void send(const MessageSegment& messages) = 0;
  // Returns once everything sent before has been received by the sink.
  virtual void waitUntilReceived() = 0;
};
}  // namespace internal
}  // namespace g3
