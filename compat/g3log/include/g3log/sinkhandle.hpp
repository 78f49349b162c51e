// A caller's handle to a sink that the worker owns (g3log 2.x interface). It refers to the sink
// without keeping it alive.
#pragma once

#include <memory>

#include "g3log/sink.hpp"

namespace g3 {
template <class T>
class SinkHandle {
 public:
  explicit SinkHandle(std::shared_ptr<internal::Sink<T>> sink) : _sink(sink) {}

 private:
  std::weak_ptr<internal::Sink<T>> _sink;
};
}  // namespace g3
