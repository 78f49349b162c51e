#include "tavrin/g3integration/thread_id.h"

#include <locale>
#include <sstream>

namespace TavrinDesk {
namespace Log {
namespace g3integration {

std::string standardThreadIdText(std::thread::id thread) {
  std::ostringstream out;
  out.imbue(std::locale::classic());  // a global locale could group the digits
  out << thread;
  return out.str();
}

}  // namespace g3integration
}  // namespace Log
}  // namespace TavrinDesk
