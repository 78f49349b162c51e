// How a statement's finished text reaches g3log as one message. One implementation per g3log,
// chosen by the build: log_handoff_standin.cpp for the stand-in, log_handoff_g3log.cpp for an
// installed g3log.
// Failures: only exceptions of memory; a message handed over while no worker is active is dropped.
#pragma once

#include <string_view>

#include "g3log/loglevels.hpp"

namespace TavrinDesk {
namespace Log {

// Queues the UTF-8 text as one message at the level, made now on this thread.
void handOffFinishedText(const LEVELS& level, std::string_view text);

}  // namespace Log
}  // namespace TavrinDesk
