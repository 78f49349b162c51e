#include "g3log/logmessage.hpp"

#include <utility>

namespace g3 {
LogMessage::LogMessage(std::string file, int line, std::string function, const LEVELS& level)
    : _timestamp(std::chrono::high_resolution_clock::now()),
      _call_thread_id(std::this_thread::get_id()),
      _file(std::move(file)),
      _line(line),
      _function(std::move(function)),
      _level(level) {}
}  // namespace g3
