#include "show/console_window.h"

namespace DiagnosticSummary {

void waitForKeyInOwnConsole() {}  // a terminal outlives the programs it runs

}  // namespace DiagnosticSummary
