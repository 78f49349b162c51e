// A sink object, the member that receives messages, and the sink's own thread.
#pragma once

#include <functional>
#include <future>
#include <memory>

#include "g3log/active.hpp"
#include "g3log/logmessage.hpp"
#include "g3log/message_block.hpp"
#include "g3log/moveoncopy.hpp"
#include "g3log/sinkwrapper.hpp"

namespace g3 {
namespace internal {
template <class T>
class Sink : public SinkWrapper {
 public:
  using Receiver = std::function<void(LogMessageMover)>;

  template <class Call>
  Sink(std::unique_ptr<T> sink, Call call) : _real_sink(std::move(sink)) {
    T* target = _real_sink.get();
    _receiver = [target, call](LogMessageMover msg) { (target->*call)(msg); };
    _bg = std::make_unique<Active>([this](const MessageSegment& messages) { deliver(messages); });
  }

  // Every message sent before destruction is received before the sink object goes away.
  ~Sink() override { _bg.reset(); }

  void send(const MessageSegment& messages) override { _bg->sendMessages(messages); }

  void waitUntilReceived() override {
    std::promise<void> received;
    auto done = received.get_future();
    _bg->send([&received] { received.set_value(); });
    done.wait();
  }

 private:
  void deliver(const MessageSegment& messages) {
    MessageReader reader(messages);
    while (auto message = reader.next()) _receiver(LogMessageMover(std::move(*message)));
  }

  std::unique_ptr<T> _real_sink;
  Receiver _receiver;
  std::unique_ptr<Active> _bg;  // destroyed first: its thread uses the members above
};
}  // namespace internal
}  // namespace g3
