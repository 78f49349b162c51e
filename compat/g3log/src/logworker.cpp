#include "g3log/logworker.hpp"

#include <mutex>

#include "crash_handler.h"
#include "g3log/g3log.hpp"

namespace g3 {
namespace {
// The active worker. Captures and the worker's destruction meet here, so a message is either
// queued to a live worker or dropped, never sent to one being torn down. A fatal signal's
// delivery takes the same lock, so every holder on a program thread defers such a signal.
std::mutex& activeMutex() {
  static std::mutex mutex;
  return mutex;
}
LogWorker* g_active = nullptr;

// Detaches the given worker if it is the active one; later captures are dropped.
void shutDownLoggingForActiveOnly(LogWorker* active) {
  const internal::FatalSignalDeferral deferral;
  std::lock_guard<std::mutex> lock(activeMutex());
  if (g_active == active) g_active = nullptr;
}
}  // namespace

void initializeLogging(LogWorker* logger) {
  internal::installCrashHandling();
  const internal::FatalSignalDeferral deferral;
  std::lock_guard<std::mutex> lock(activeMutex());
  g_active = logger;
}

namespace internal {
bool isLoggingInitialized() {
  const FatalSignalDeferral deferral;
  std::lock_guard<std::mutex> lock(activeMutex());
  return g_active != nullptr;
}

void saveMessage(high_resolution_time_point timestamp, std::thread::id thread, const LEVELS& level,
                 std::string_view text) {
  const FatalSignalDeferral deferral;
  std::lock_guard<std::mutex> lock(activeMutex());
  if (g_active != nullptr) g_active->_bg->sendMessage(timestamp, thread, level, text);
}

bool sendToActiveWorker(const std::function<void(LogWorker&)>& send) {
  std::lock_guard<std::mutex> lock(activeMutex());
  if (g_active == nullptr) return false;
  send(*g_active);
  return true;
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
