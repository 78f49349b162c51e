/*
 * Sends SIGSEGV to the calling thread, whose handler runs before raise returns.
 */
#include <csignal>

#include "raise_fatal_error.h"

void raiseFatalError() { std::raise(SIGSEGV); }
