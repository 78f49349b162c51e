#include "tavrin/g3integration/thread_id.h"

namespace TavrinDesk {
namespace Log {
namespace g3integration {

// The standard library's id is the POSIX thread's own: nothing to note.
void noteCallingThread() {}

std::string threadIdText(std::thread::id thread) { return standardThreadIdText(thread); }

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
