// For the crash tests: ends the process with an error the program raises itself, the system's
// way: on Windows an unhandled exception of the program's own, on POSIX a raised SIGSEGV.
#pragma once

void raiseFatalError();
