// One background thread that handles what is sent to it in order: jobs, and messages in blocks
// of records. Destruction handles everything sent before it, then joins the thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "g3log/message_block.hpp"

namespace g3 {
namespace internal {
class Active {
 public:
  using Job = std::function<void()>;
  using MessageHandler = std::function<void(const MessageSegment&)>;

  // onMessages receives the messages, a segment at a time, on the thread.
  explicit Active(MessageHandler onMessages = nullptr);
  Active(const Active&) = delete;
  Active& operator=(const Active&) = delete;
  ~Active();

  void send(Job job);
  // Queues one message without building it: a record in the current block.
  void sendMessage(high_resolution_time_point timestamp, std::thread::id thread,
                   const LEVELS& level, std::string_view text);
  void sendMessages(MessageSegment segment);

 private:
  struct Entry {
    MessageSegment messages;
    Job job;  // when set, the entry is this job
  };

  void run();
  // Moves the records of the current block not yet handed out into the entries.
  void closeCurrent();
  // The thread sleeps only when there is nothing to do; wake it only then.
  void wakeIfSleeping(std::unique_lock<std::mutex>& lock);

  MessageHandler _onMessages;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::vector<Entry> _entries;
  std::shared_ptr<MessageBlock> _current;
  std::size_t _currentTaken = 0;  // bytes of the current block already in the entries
  bool _sleeping = false;
  bool _done = false;
  std::thread _thread;  // last: starts after the queue exists
};
}  // namespace internal
}  // namespace g3
