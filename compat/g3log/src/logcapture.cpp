#include "g3log/logcapture.hpp"

#include <chrono>
#include <thread>

#include "g3log/logworker.hpp"

LogCapture::LogCapture(const char* /*file*/, const int /*line*/, const char* /*function*/,
                       const LEVELS& level, const char* /*expression*/,
                       g3::SignalType /*fatal_signal*/, const char* /*dump*/)
    : _stream(streampool::take<std::ostringstream>()), _level(level) {}

namespace g3 {
namespace internal {
void saveFinishedText(const LEVELS& level, std::string_view text) {
  // The time and the thread are those of the moment the message is complete.
  saveMessage(std::chrono::high_resolution_clock::now(), std::this_thread::get_id(), level, text);
}
}  // namespace internal
}  // namespace g3

LogCapture::~LogCapture() noexcept(false) {
  g3::internal::saveFinishedText(_level, _stream->view());
}
