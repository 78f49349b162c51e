namespace DiagnosticApp {

// cmd.exe from the system folder, named without its ".exe" as the tool names netsh.
extern const char* const kPrintHi;
const char* const kPrintHi = "cmd /c echo hi";
extern const char* const kPrintedHi;
const char* const kPrintedHi = "hi\r\n";
extern const char* const kMakeFolder;
const char* const kMakeFolder = "cmd /c mkdir";

}  // namespace DiagnosticApp
