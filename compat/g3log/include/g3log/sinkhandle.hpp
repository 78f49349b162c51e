// A caller's handle to a sink that the worker owns (g3log 2.x interface).
#pragma once

#include <future>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "g3log/sink.hpp"

namespace g3 {
template <class T>
class SinkHandle {
 public:
  explicit SinkHandle(std::shared_ptr<internal::Sink<T>> sink) : _sink(sink) {}

  // Runs call on the sink's thread; the future fails when the sink is gone.
  template <class Call, class... Args>
  auto call(Call func, Args&&... args) -> std::future<std::invoke_result_t<Call, T*, Args...>> {
    if (auto sink = _sink.lock()) return sink->async(func, std::forward<Args>(args)...);
    std::promise<std::invoke_result_t<Call, T*, Args...>> gone;
    gone.set_exception(std::make_exception_ptr(std::runtime_error("sink is gone")));
    return gone.get_future();
  }

  std::weak_ptr<internal::Sink<T>> sink() { return _sink; }

 private:
  std::weak_ptr<internal::Sink<T>> _sink;
};
}  // namespace g3
