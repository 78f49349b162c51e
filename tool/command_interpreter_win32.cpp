// Not cmd: it expands %NAME% even inside quotes (a log folder such as ...\P%OS%Q sends the output
// elsewhere) and looks for a program in the current folder before PATH. Instead the tool creates
// the output file itself, as cmd's ">" does, and starts the program from the system folder with
// its standard output in that file. The current folder never changes, so a relative or
// drive-rooted output path names the same place as the log.
#include <windows.h>

#include <vector>

#include "command_interpreter.h"
#include "redirected_command.h"
#include "tavrin/handle_kinds_win32.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

using TavrinDesk::KernelObject;
using Handle = TavrinDesk::ScopedHandle<KernelObject>;

Handle heldHandle(HANDLE handle) {
  return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

using TavrinDesk::AttributeList;

std::wstring systemDirectory() {
  wchar_t path[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(path, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// The program's file in the system folder: "netsh" becomes "netsh.exe". A word that names a
// folder of its own gives nothing.
std::wstring programPath(const std::string& word) {
  std::wstring name = TavrinDesk::utf8ToWide(word.c_str());
  const std::wstring folder = systemDirectory();
  if (name.empty() || folder.empty() || name.find_first_of(L"\\/:") != std::wstring::npos)
    return std::wstring();
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  return TavrinDesk::joinPath(folder, name);
}

// Shared for reading and writing like cmd's redirection; inheritable, as it is made for the child.
Handle createOutputFile(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  return heldHandle(CreateFileW(TavrinDesk::utf8ToWide(path.c_str()).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

// An inheritable copy of one of the tool's standard handles (which need not be inheritable
// themselves); none when the tool has no such handle.
Handle inheritableStandardHandle(DWORD which) {
  const HANDLE original = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (original == nullptr || original == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), original, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS))
    return Handle();
  return heldHandle(copy);
}

void runOne(const std::string& line) {
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return;
  const Handle output = createOutputFile(command.outputPath);
  if (!output.valid()) return;  // as cmd: no file, no command

  const std::wstring program = programPath(command.words.front());
  if (program.empty()) return;  // the file stays empty, as when cmd finds no program
  std::wstring commandLine = L"\"" + program + L"\"";
  for (size_t i = 1; i < command.words.size(); ++i)
    commandLine += L" " + TavrinDesk::utf8ToWide(command.words[i].c_str());

  const Handle input = inheritableStandardHandle(STD_INPUT_HANDLE);
  const Handle error = inheritableStandardHandle(STD_ERROR_HANDLE);
  // Inheritance is on for the three standard handles, and would give the child every other
  // inheritable handle of the tool too: the list names the only ones it gets.
  HANDLE inherited[3] = {};
  DWORD inheritedCount = 0;
  for (const Handle* handle : {&input, &output, &error})
    if (handle->valid()) inherited[inheritedCount++] = handle->get();
  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<unsigned char> listMemory(listSize);
  const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize)) return;
  const TavrinDesk::ScopedHandle<AttributeList> initializedList(list);
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 inheritedCount * sizeof(HANDLE), nullptr, nullptr))
    return;

  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = error.get();
  startup.lpAttributeList = list;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                      &started))
    return;
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  WaitForSingleObject(process.get(), INFINITE);
}

}  // namespace

void runCommandLines(const std::vector<std::string>& commandLines) {
  for (const auto& line : commandLines) runOne(line);
}

}  // namespace DiagnosticApp
