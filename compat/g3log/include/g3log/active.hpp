// One background thread that runs queued jobs in order. Destruction runs every job queued before
// it, then joins the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace g3 {
namespace internal {
class Active {
 public:
  using Job = std::function<void()>;

  Active() : _thread([this] { run(); }) {}
  Active(const Active&) = delete;
  Active& operator=(const Active&) = delete;

  ~Active() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _done = true;
    }
    _wake.notify_one();
    _thread.join();
  }

  void send(Job job) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
  }

 private:
  void run() {
    std::deque<Job> batch;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [this] { return _done || !_jobs.empty(); });
        if (_jobs.empty()) return;  // done, and nothing left to run
        batch.swap(_jobs);
      }
      for (auto& job : batch) job();
      batch.clear();
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _done = false;
  std::thread _thread;  // last: starts after the queue exists
};
}  // namespace internal
}  // namespace g3
