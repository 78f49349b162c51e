#include "console.h"

namespace DiagnosticApp {

void useBinaryStandardOutput() {}  // no text mode here

}  // namespace DiagnosticApp
