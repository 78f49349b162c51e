namespace DiagnosticApp {

// Found on PATH with the ".exe" of the Windows name dropped.
extern const char* const kPrintHi;
const char* const kPrintHi = "echo.exe hi";
extern const char* const kPrintedHi;
const char* const kPrintedHi = "hi\n";
extern const char* const kMakeFolder;
const char* const kMakeFolder = "mkdir";

}  // namespace DiagnosticApp
