// Keeps the tool's descriptors from a program it starts: only 0, 1 and 2 reach it.
//
// Failures: each call gives the system's error code, 0 when it succeeded.
#pragma once

#include <spawn.h>

namespace DiagnosticApp {

// Has every descriptor above 2 closed in the child that `actions` start: by the spawn's own
// closing action where the C library has one (glibc 2.34 and later), else by marking every such
// descriptor of the tool close-on-exec first. A configure check picks the way.
int closeDescriptorsInChild(posix_spawn_file_actions_t& actions);

// Marks every open descriptor above 2 close-on-exec. The tool opens its own descriptors so
// (O_CLOEXEC), so only one that a library left inheritable changes.
int markDescriptorsCloseOnExec();

}  // namespace DiagnosticApp
