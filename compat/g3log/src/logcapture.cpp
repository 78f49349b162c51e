#include "g3log/logcapture.hpp"

#include <chrono>
#include <thread>

#include "g3log/logworker.hpp"

LogCapture::LogCapture(const char* /*file*/, const int /*line*/, const char* /*function*/,
                       const LEVELS& level, const char* /*expression*/,
                       g3::SignalType /*fatal_signal*/, const char* /*dump*/)
    : _stream(streampool::take<std::ostringstream>()), _level(level) {}

LogCapture::~LogCapture() noexcept(false) {
  // The time and the thread are those of the moment the message is complete.
  const auto timestamp = std::chrono::high_resolution_clock::now();
  g3::internal::saveMessage(timestamp, std::this_thread::get_id(), _level, _stream->view());
}
