// Not cmd: it expands %NAME% even inside quotes (a log folder such as ...\P%OS%Q sends the output
// elsewhere) and looks for a program in the current folder before PATH. Instead the tool creates
// the output file itself, as cmd's ">" does, and starts the program from the system folder with
// its standard output in that file, in the system folder as its current folder (the tool's own
// current folder, usually Downloads, never changes, so a relative or drive-rooted output path
// names the same place as the log), and in a job of its own, so that ending it past the bound
// ends whatever it started too.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "command_interpreter.h"
#include "redirected_command.h"
#include "tavrin/handle_kinds_win32.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

using TavrinDesk::KernelObject;

// How long a program that was ended may take to go.
constexpr std::chrono::seconds kEndingBound{10};
// Holds neither INVALID_HANDLE_VALUE nor nullptr, so what any call gives can be held as it is.
using Handle = TavrinDesk::ScopedHandle<KernelObject>;

using TavrinDesk::AttributeList;

std::wstring systemDirectory() {
  wchar_t path[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(path, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

// The program's file in the system folder: "netsh" becomes "netsh.exe". A word that names a
// folder of its own gives nothing.
std::wstring programPath(const std::string& word, const std::wstring& folder) {
  std::wstring name = TavrinDesk::utf8ToWide(word.c_str());
  if (name.empty() || folder.empty() || name.find_first_of(L"\\/:") != std::wstring::npos)
    return std::wstring();
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  return TavrinDesk::joinPath(folder, name);
}

// Shared for reading and writing like cmd's redirection; inheritable, as it is made for the child.
Handle createOutputFile(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  return Handle(CreateFileW(TavrinDesk::utf8ToWide(path.c_str()).c_str(), GENERIC_WRITE,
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
    return Handle(nullptr);  // the child then gets nullptr for it
  return Handle(copy);
}

// Has the job end its processes when its last handle closes: none outlives the tool's run of it.
void endProcessesWithLastHandle(HANDLE job) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
}

DWORD milliseconds(std::chrono::milliseconds bound) {
  return static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(bound.count(), 0, INFINITE - 1));
}

}  // namespace

CommandEnd runCommandLine(const std::string& line, std::chrono::milliseconds bound) {
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return CommandEnd::Done;
  const Handle output = createOutputFile(command.outputPath);
  if (!output.valid()) return CommandEnd::Done;  // as cmd: no file, no command

  const std::wstring folder = systemDirectory();
  const std::wstring program = programPath(command.words.front(), folder);
  if (program.empty()) return CommandEnd::Done;  // the file stays empty, as when cmd finds none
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
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize)) return CommandEnd::Done;
  const TavrinDesk::ScopedHandle<AttributeList> initializedList(list);
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 inheritedCount * sizeof(HANDLE), nullptr, nullptr))
    return CommandEnd::Done;

  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = error.get();
  startup.lpAttributeList = list;
  PROCESS_INFORMATION started = {};
  // Suspended until it is in its job, so that nothing it starts escapes the job.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, folder.c_str(),
                      &startup.StartupInfo, &started))
    return CommandEnd::Done;
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  const Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.valid()) endProcessesWithLastHandle(job.get());
  const bool inJob = job.valid() && AssignProcessToJobObject(job.get(), process.get());
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    TerminateProcess(process.get(), ERROR_TIMEOUT);
    return CommandEnd::Done;
  }
  if (WaitForSingleObject(process.get(), milliseconds(bound)) != WAIT_TIMEOUT)
    return CommandEnd::Done;
  if (!inJob || !TerminateJobObject(job.get(), ERROR_TIMEOUT))
    TerminateProcess(process.get(), ERROR_TIMEOUT);
  // Its end closes its handle to the output file before the next command replaces a file.
  WaitForSingleObject(process.get(), milliseconds(kEndingBound));
  return CommandEnd::Stopped;
}

}  // namespace DiagnosticApp
