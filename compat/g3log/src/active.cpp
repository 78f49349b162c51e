#include "g3log/active.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "crash_handler.h"

namespace g3 {
namespace internal {
namespace {
constexpr auto kLinger = std::chrono::milliseconds(1);
}  // namespace

// A fatal signal's delivery queues here: every holder of the queue's lock on a program thread
// defers such a signal (crash_handler.h).

Active::Active(MessageHandler onMessages)
    : _onMessages(std::move(onMessages)), _thread(startLoggingThread([this] { run(); })) {}

Active::~Active() {
  {
    const FatalSignalDeferral deferral;
    std::lock_guard<std::mutex> lock(_mutex);
    _done = true;
  }
  _wake.notify_one();
  _thread.join();
}

void Active::wakeIfSleeping(std::unique_lock<std::mutex>& lock) {
  const bool sleeping = _sleeping;
  lock.unlock();
  if (sleeping) _wake.notify_one();
}

void Active::send(Job job) {
  {
    const FatalSignalDeferral deferral;
    std::lock_guard<std::mutex> lock(_mutex);
    closeCurrent();  // the job comes after every message sent before it
    _entries.push_back(Entry{MessageSegment{}, std::move(job)});
  }
  _wake.notify_one();  // jobs are rare, and their senders often wait for them
}

void Active::sendMessage(high_resolution_time_point timestamp, std::thread::id thread,
                         const LEVELS& level, std::string_view text) {
  const std::size_t size = MessageBlock::recordSize(level, text.size());
  const FatalSignalDeferral deferral;
  std::unique_lock<std::mutex> lock(_mutex);
  if (!_current || _current->room() < size) {
    closeCurrent();
    _current = std::make_shared<MessageBlock>(std::max(size, MessageBlock::kCapacity));
    _currentTaken = 0;
  }
  _current->append(timestamp, thread, level, text);
  wakeIfSleeping(lock);
}

void Active::sendMessages(MessageSegment segment) {
  const FatalSignalDeferral deferral;
  std::unique_lock<std::mutex> lock(_mutex);
  closeCurrent();
  _entries.push_back(Entry{std::move(segment), nullptr});
  wakeIfSleeping(lock);
}

void Active::closeCurrent() {
  if (!_current || _currentTaken == _current->used()) return;
  _entries.push_back(Entry{MessageSegment{_current, _currentTaken, _current->used()}, nullptr});
  _currentTaken = _current->used();
}

void Active::run() {
  markLoggingThread();
  std::vector<Entry> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(_mutex);
      closeCurrent();
      if (_entries.empty() && !_done) {
        // Look again after a short while before sleeping: senders wake a sleeping thread only,
        // and a wake-up per message costs the sender a system call and often its processor.
        _wake.wait_for(lock, kLinger);
        closeCurrent();
      }
      while (_entries.empty() && !_done) {
        _sleeping = true;
        _wake.wait(lock);
        _sleeping = false;
        closeCurrent();
      }
      if (_entries.empty()) return;  // done, and nothing left
      batch.swap(_entries);
    }
    for (auto& entry : batch) {
      if (entry.job) {
        entry.job();
      } else if (_onMessages) {
        _onMessages(entry.messages);
      }
      entry = Entry{};  // lets go of the block as soon as it is handled
      noteLoggingProgress();
    }
    batch.clear();
  }
}

}  // namespace internal
}  // namespace g3
