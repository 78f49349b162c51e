/*
 * Raises a software exception that no handler may continue from.
 */
#include <windows.h>

#include "raise_fatal_error.h"

void raiseFatalError() { RaiseException(0xE0000001, EXCEPTION_NONCONTINUABLE, 0, nullptr); }
