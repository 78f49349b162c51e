// Where the C library closes descriptors in the spawned child itself.
#include <unistd.h>

#include "child_descriptors_posix.h"

namespace DiagnosticApp {

int closeDescriptorsInChild(posix_spawn_file_actions_t& actions) {
  return posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

}  // namespace DiagnosticApp
