// The logging worker: takes captured messages on its own thread and hands each to every sink
// (g3log 2.x interface).
#pragma once

#include <future>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "g3log/active.hpp"
#include "g3log/logmessage.hpp"
#include "g3log/sink.hpp"
#include "g3log/sinkhandle.hpp"
#include "g3log/sinkwrapper.hpp"

namespace g3 {
class LogWorker;

namespace internal {
// Called from captures on any thread; queues to the active worker, if any.
void saveMessage(high_resolution_time_point timestamp, std::thread::id thread, const LEVELS& level,
                 std::string_view text);
void deliverQueuedBeforeFatal(const LEVELS& level, std::string_view text, std::string_view reason);
}  // namespace internal

class LogWorker {
 public:
  static std::unique_ptr<LogWorker> createLogWorker();

  LogWorker(const LogWorker&) = delete;
  LogWorker& operator=(const LogWorker&) = delete;

  // Stops routing messages here, delivers everything queued, then destroys the sinks (on the
  // worker thread, each after its own thread has drained) and stops the worker thread.
  virtual ~LogWorker();

  template <class T, class Call>
  std::unique_ptr<SinkHandle<T>> addSink(std::unique_ptr<T> real_sink, Call call) {
    auto sink = std::make_shared<internal::Sink<T>>(std::move(real_sink), call);
    addWrappedSink(sink);
    return std::make_unique<SinkHandle<T>>(sink);
  }

 private:
  friend void internal::saveMessage(high_resolution_time_point, std::thread::id, const LEVELS&,
                                    std::string_view);
  friend void internal::deliverQueuedBeforeFatal(const LEVELS&, std::string_view, std::string_view);

  LogWorker();
  void addWrappedSink(const std::shared_ptr<internal::SinkWrapper>& sink);

  std::vector<std::shared_ptr<internal::SinkWrapper>> _sinks;  // touched on the worker thread
  std::unique_ptr<internal::Active> _bg;
};
}  // namespace g3
