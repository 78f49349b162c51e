#include "g3log/logworker.hpp"

#include <csignal>
#include <mutex>

#include "crash_handler.h"
#include "g3log/g3log.hpp"

namespace g3 {
namespace {
// The active worker. Captures and the worker's destruction meet here, so a message is either
// queued to a live worker or dropped, never sent to one being torn down.
std::mutex& activeMutex() {
  static std::mutex mutex;
  return mutex;
}
LogWorker* g_active = nullptr;

// Detaches the given worker if it is the active one; later captures are dropped.
void shutDownLoggingForActiveOnly(LogWorker* active) {
  std::lock_guard<std::mutex> lock(activeMutex());
  if (g_active == active) g_active = nullptr;
}

thread_local bool t_queuing = false;
thread_local volatile std::sig_atomic_t t_deferredSignal = 0;

// Marks the thread as queuing for its lifetime; afterwards raises a fatal signal that came
// meanwhile, now that the queue's locks are free for its handler.
class Queuing {
 public:
  Queuing() { t_queuing = true; }
  Queuing(const Queuing&) = delete;
  Queuing& operator=(const Queuing&) = delete;
  ~Queuing() {
    t_queuing = false;
    if (const int deferred = t_deferredSignal) {
      t_deferredSignal = 0;
      std::raise(deferred);
    }
  }
};
}  // namespace

void initializeLogging(LogWorker* logger) {
  internal::installCrashHandling();
  std::lock_guard<std::mutex> lock(activeMutex());
  g_active = logger;
}

namespace internal {
bool isLoggingInitialized() {
  std::lock_guard<std::mutex> lock(activeMutex());
  return g_active != nullptr;
}

void saveMessage(high_resolution_time_point timestamp, std::thread::id thread, const LEVELS& level,
                 std::string_view text) {
  const Queuing queuing;
  std::lock_guard<std::mutex> lock(activeMutex());
  if (g_active != nullptr) g_active->_bg->sendMessage(timestamp, thread, level, text);
}

bool isQueuingOnThisThread() { return t_queuing; }

void deferFatalSignal(int signal) { t_deferredSignal = signal; }

void deliverQueuedBeforeFatal(const LEVELS& level, std::string_view text) {
  if (isLoggingThread() || isQueuingOnThisThread()) return;
  auto delivered = std::make_shared<std::promise<void>>();
  auto done = delivered->get_future();
  {
    std::lock_guard<std::mutex> lock(activeMutex());
    if (g_active == nullptr) return;
    g_active->_bg->sendMessage(std::chrono::high_resolution_clock::now(),
                               std::this_thread::get_id(), level, text);
    // On the worker thread, after every message before it has gone to the sinks.
    g_active->_bg->send([worker = g_active, delivered] {
      for (const auto& sink : worker->_sinks) sink->waitUntilReceived();
      delivered->set_value();
    });
  }
  done.wait_for(kFatalDeliveryBound);
}
}  // namespace internal

LogWorker::LogWorker()
    : _bg(std::make_unique<internal::Active>([this](const internal::MessageSegment& messages) {
        // Every sink gets the same records; none is copied.
        for (const auto& sink : _sinks) sink->send(messages);
      })) {}

std::unique_ptr<LogWorker> LogWorker::createLogWorker() {
  return std::unique_ptr<LogWorker>(new LogWorker());
}

LogWorker::~LogWorker() {
  shutDownLoggingForActiveOnly(this);
  // Queued after every message: drops the sinks on the worker thread, each draining its own.
  _bg->send([this] { _sinks.clear(); });
  _bg.reset();
}

void LogWorker::addWrappedSink(const std::shared_ptr<internal::SinkWrapper>& sink) {
  std::promise<void> taken;
  auto done = taken.get_future();
  _bg->send([this, sink, &taken] {
    _sinks.push_back(sink);
    taken.set_value();
  });
  done.wait();
}
}  // namespace g3
