// Not cmd: it expands %NAME% even inside quotes (a log folder such as ...\P%OS%Q sends the output
// elsewhere) and looks for a program in the current folder before PATH. Instead the tool creates
// the output file itself, as cmd's ">" does, and starts the program from the system folder with
// its standard output in that file, in the system folder as its current folder (the tool's own
// current folder, usually Downloads, never changes, so a relative or drive-rooted output path
// names the same place as the log), and in a job of its own, so that ending it past the bound
// ends whatever it started too.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "command_interpreter.h"
#include "redirected_command.h"
#include "tavrin/handle_kinds_win32.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

using TavrinDesk::KernelObject;

using Clock = std::chrono::steady_clock;

// How long a program that was ended may take to go.
constexpr std::chrono::seconds kEndingBound{10};
// The longest wait between two looks at the size of a running command's file.
constexpr std::chrono::milliseconds kLongestPause{50};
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

// Has the job end its processes when its last handle closes: none outlives the tool's run of it,
// also when the command ended by itself. Gives the error code, 0 when it succeeded.
DWORD endProcessesWithLastHandle(HANDLE job) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  return SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)
             ? 0
             : GetLastError();
}

DWORD milliseconds(std::chrono::milliseconds bound) {
  return static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(bound.count(), 0, INFINITE - 1));
}

enum class Watched { Ended, TimeLimit, OutputLimit, WaitFailed };

// Waits for the process until it ends, its file grows past the output limit or the time limit
// comes; each wait lasts at most kLongestPause (growing from 1 ms, so that a quick command costs
// little and a long one few wake-ups), after which the file's size is read.
Watched watch(HANDLE process, HANDLE output, const CommandLimits& limits, DWORD& errorCode) {
  const auto deadline = Clock::now() + limits.time;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max<Clock::duration>(deadline - Clock::now(), Clock::duration::zero()));
    switch (WaitForSingleObject(process, milliseconds(std::min(pause, left)))) {
      case WAIT_OBJECT_0:
        return Watched::Ended;
      case WAIT_TIMEOUT:
        break;
      default:
        errorCode = GetLastError();
        return Watched::WaitFailed;
    }
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(output, &size) &&
        static_cast<std::uint64_t>(size.QuadPart) > limits.outputBytes)
      return Watched::OutputLimit;
    if (Clock::now() >= deadline) return Watched::TimeLimit;
    pause = std::min(pause * 2, kLongestPause);
  }
}

// Cuts the file back to the limit; what the command wrote before it stays.
void cutTo(HANDLE output, std::uint64_t limit) {
  LARGE_INTEGER end = {};
  end.QuadPart = static_cast<LONGLONG>(limit);
  if (SetFilePointerEx(output, end, nullptr, FILE_BEGIN)) SetEndOfFile(output);
}

}  // namespace

CommandRun runCommandLine(const std::string& line, const CommandLimits& limits) {
  CommandRun run;
  const auto fail = [&run](RunnerStep step, DWORD code) {
    run.failures.push_back({step, static_cast<int>(code)});
  };
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return run;
  const Handle output = createOutputFile(command.outputPath);
  if (!output.valid()) {  // as cmd: no file, no command
    fail(RunnerStep::CreateOutput, GetLastError());
    return run;
  }

  const std::wstring folder = systemDirectory();
  const std::wstring program = programPath(command.words.front(), folder);
  if (program.empty()) {  // the file stays empty, as when cmd finds none
    fail(RunnerStep::Start, folder.empty() ? GetLastError() : ERROR_FILE_NOT_FOUND);
    return run;
  }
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
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize)) {
    fail(RunnerStep::Start, GetLastError());
    return run;
  }
  const TavrinDesk::ScopedHandle<AttributeList> initializedList(list);
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 inheritedCount * sizeof(HANDLE), nullptr, nullptr)) {
    fail(RunnerStep::Start, GetLastError());
    return run;
  }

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
                      &startup.StartupInfo, &started)) {
    fail(RunnerStep::Start, GetLastError());
    return run;
  }
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  const Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.valid()) {
    fail(RunnerStep::MakeGroup, GetLastError());
  } else if (const DWORD code = endProcessesWithLastHandle(job.get()); code != 0) {
    fail(RunnerStep::MakeGroup, code);
  }
  bool inJob = false;
  if (job.valid()) {
    inJob = AssignProcessToJobObject(job.get(), process.get()) != 0;
    if (!inJob) fail(RunnerStep::JoinGroup, GetLastError());
  }
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    fail(RunnerStep::Start, GetLastError());
    TerminateProcess(process.get(), ERROR_TIMEOUT);
    WaitForSingleObject(process.get(), milliseconds(kEndingBound));
    return run;
  }

  DWORD waitError = 0;
  switch (watch(process.get(), output.get(), limits, waitError)) {
    case Watched::Ended:
      return run;  // closing the job ends what it left running
    case Watched::TimeLimit:
      run.end = CommandEnd::StoppedAtTimeLimit;
      break;
    case Watched::OutputLimit:
      run.end = CommandEnd::StoppedAtOutputLimit;
      break;
    case Watched::WaitFailed:
      fail(RunnerStep::Wait, waitError);
      run.end = CommandEnd::StoppedAfterFailedWait;
      break;
  }
  if (!inJob || !TerminateJobObject(job.get(), ERROR_TIMEOUT))
    TerminateProcess(process.get(), ERROR_TIMEOUT);
  // Its end closes its handle to the output file before the next command replaces a file.
  WaitForSingleObject(process.get(), milliseconds(kEndingBound));
  if (run.end == CommandEnd::StoppedAtOutputLimit) cutTo(output.get(), limits.outputBytes);
  return run;
}

}  // namespace DiagnosticApp
