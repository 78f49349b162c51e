// Where the C library has no closing action for a range of descriptors (before glibc 2.34): the
// tool's own are marked close-on-exec, which the child's exec then closes.
#include "child_descriptors_posix.h"

namespace DiagnosticApp {

int closeDescriptorsInChild(posix_spawn_file_actions_t& /*actions*/) {
  return markDescriptorsCloseOnExec();
}

}  // namespace DiagnosticApp
