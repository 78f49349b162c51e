#include <csignal>
#include <ios>
#include <string_view>

#include "g3log/g3log.hpp"
#include "tavrin/log_handoff.h"

namespace TavrinDesk {
namespace Log {

// g3log takes a message's text only through a capture's stream.
void handOffFinishedText(const LEVELS& level, std::string_view text) {
  LogCapture capture(__FILE__, __LINE__, static_cast<const char*>(__PRETTY_FUNCTION__), level, "",
                     SIGABRT, nullptr);
  capture.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace Log
}  // namespace TavrinDesk
