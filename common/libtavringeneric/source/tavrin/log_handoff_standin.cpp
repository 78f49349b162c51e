#include <string_view>

#include "g3log/logcapture.hpp"
#include "tavrin/log_handoff.h"

namespace TavrinDesk {
namespace Log {

// The text is finished: it goes straight into the message's record, without a capture's stream
// to take, fill and reset.
void handOffFinishedText(const LEVELS& level, std::string_view text) {
  g3::internal::saveFinishedText(level, text);
}

}  // namespace Log
}  // namespace TavrinDesk
