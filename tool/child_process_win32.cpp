// Not cmd: it expands %NAME% even inside quotes (a log folder such as ...\P%OS%Q sends the output
// elsewhere) and looks for a program in the current folder before PATH. Instead the tool creates
// the output file itself, as cmd's ">" does, and starts the program from the system folder with
// its standard output into that file, in the system folder as its current folder (the tool's own
// current folder, usually Downloads, never changes, so a relative or drive-rooted output path
// names the same place as the log), and in a job of its own, so that ending it past the bound
// ends whatever it started too.
//
// The program's standard output is a pipe that the tool reads and writes into the file, up to the
// output limit, so the file never grows past it. The tool's end of the pipe is read with
// overlapped calls: one wait sees the program's end and its output at once, and no read outlives
// the run.
#include <windows.h>

// After windows.h, which it needs.
#include <ntsecapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "child_process.h"
#include "output_cap.h"
#include "tavrin/handle_kinds_win32.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

using TavrinDesk::AttributeList;
using TavrinDesk::KernelObject;
// Holds neither INVALID_HANDLE_VALUE nor nullptr, so what any call gives can be held as it is.
using Handle = TavrinDesk::ScopedHandle<KernelObject>;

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

DWORD milliseconds(std::chrono::milliseconds bound) {
  return static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(bound.count(), 0, INFINITE - 1));
}

// The program's standard output: a pipe whose write end the program inherits (synchronous, as a
// program expects) and whose read end only the tool holds (overlapped, which an anonymous pipe's
// cannot be). Only this tool connects: one instance, and the tool's own connection is made at once.
// Either end none when it failed.
struct OutputPipe {
  Handle readEnd;
  Handle writeEnd;
};

// A pipe name no other program can guess and so take first (which would fail every command): 128
// bits from the system's generator, RtlGenRandom in ADVAPI32, which the exe imports anyway and
// which loads nothing more. Empty when the generator fails.
std::wstring unguessablePipeName() {
  unsigned char bytes[16] = {};
  if (!RtlGenRandom(bytes, sizeof bytes)) return std::wstring();
  std::wstring name = L"\\\\.\\pipe\\DiagnosticApp-";
  for (const unsigned char byte : bytes) {
    name += L"0123456789abcdef"[byte >> 4];
    name += L"0123456789abcdef"[byte & 15];
  }
  return name;
}

OutputPipe makeOutputPipe() {
  OutputPipe pipe;
  const std::wstring name = unguessablePipeName();
  if (name.empty()) return pipe;
  pipe.readEnd = Handle(CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
      static_cast<DWORD>(kOutputChunk), 0, nullptr));
  if (!pipe.readEnd.valid()) return pipe;
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  pipe.writeEnd = Handle(CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                     &inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return pipe;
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

}  // namespace

int invalidArgumentCode() { return ERROR_INVALID_PARAMETER; }

TavrinDesk::OwnFile openCommandOutput(const TavrinDesk::GuardedPath& path) {
  return TavrinDesk::openOwnFile(path, TavrinDesk::OwnFileUse::Replace);
}

void writeCommandOutput(const TavrinDesk::OwnFile& output, std::span<const char> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD written = 0;
    if (!WriteFile(output.file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                   &written, nullptr) ||
        written == 0)
      return;
    done += written;
  }
}

// The members close in reverse order: the job (ending what is left in it) before the process.
struct ChildProcess::State {
  Handle process;
  Handle job;
  bool inJob = false;
  Handle pipe;  // the read end
  Handle done = Handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::vector<char> buffer = std::vector<char>(kOutputChunk);
  OVERLAPPED overlapped = {};
  bool reading = false;    // a read is under way
  bool pipeEnded = false;  // no read is started again
  std::size_t length = 0;  // of the last chunk

  // A read under way writes into this object: it is cancelled and waited for.
  ~State() {
    if (!reading) return;
    DWORD ignored = 0;
    CancelIoEx(pipe.get(), &overlapped);
    GetOverlappedResult(pipe.get(), &overlapped, &ignored, TRUE);
  }

  // Starts the next read unless one is under way or the pipe ended; done is signalled when it is
  // done, at once or later.
  void startRead() {
    if (reading || pipeEnded || !pipe.valid() || !done.valid()) return;
    ResetEvent(done.get());
    overlapped = OVERLAPPED{};
    overlapped.hEvent = done.get();
    reading = ReadFile(pipe.get(), buffer.data(), static_cast<DWORD>(buffer.size()), nullptr,
                       &overlapped) != 0 ||
              GetLastError() == ERROR_IO_PENDING;
    pipeEnded = !reading;
  }

  // Once done is signalled.
  ChildEvent finishRead() {
    DWORD read = 0;
    const bool succeeded = GetOverlappedResult(pipe.get(), &overlapped, &read, FALSE) != 0;
    reading = false;
    if (!succeeded) {  // the pipe ended (no writer is left) or failed: nothing more comes
      pipeEnded = true;
      return {ChildEvent::Kind::PipeEnded};
    }
    length = read;
    return {ChildEvent::Kind::Output};
  }

  // Waits for the first of handles: the process, if given, then the read.
  ChildEvent await(std::chrono::milliseconds bound, bool forEnd) {
    startRead();
    HANDLE waited[2] = {};
    DWORD count = 0;
    if (forEnd) waited[count++] = process.get();
    if (reading) waited[count++] = done.get();
    if (count == 0) return {ChildEvent::Kind::PipeEnded};
    const DWORD result = WaitForMultipleObjects(count, waited, FALSE, milliseconds(bound));
    if (result == WAIT_TIMEOUT) return {ChildEvent::Kind::Quiet};
    if (result >= WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + count) {
      return waited[result - WAIT_OBJECT_0] == process.get() ? ChildEvent{ChildEvent::Kind::Ended}
                                                             : finishRead();
    }
    return {ChildEvent::Kind::Failed, static_cast<int>(GetLastError())};
  }
};

ChildProcess::ChildProcess() : state_(std::make_unique<State>()) {}

ChildProcess::~ChildProcess() {
  if (!state_->process.valid()) return;
  if (!state_->inJob || !TerminateJobObject(state_->job.get(), ERROR_TIMEOUT))
    TerminateProcess(state_->process.get(), ERROR_TIMEOUT);
}

bool ChildProcess::start(const Command& command, std::vector<RunnerFailure>& failures) {
  const auto fail = [&failures](RunnerStep step, DWORD code) {
    failures.push_back({step, static_cast<int>(code)});
  };
  const std::wstring folder = systemDirectory();
  const std::wstring program = programPath(command.program, folder);
  if (program.empty()) {  // the file stays empty, as when cmd finds none
    fail(RunnerStep::Start, folder.empty() ? GetLastError() : ERROR_FILE_NOT_FOUND);
    return false;
  }
  // The words hold no blank nor quote (the runner checks), so none needs quoting.
  std::wstring commandLine = L"\"" + program + L"\"";
  for (const auto& argument : command.arguments)
    commandLine += L" " + TavrinDesk::utf8ToWide(argument.c_str());

  OutputPipe pipe = makeOutputPipe();
  if (!pipe.writeEnd.valid()) {
    fail(RunnerStep::Start, GetLastError());
    return false;
  }
  if (!state_->done.valid()) {
    fail(RunnerStep::Start, GetLastError());
    return false;
  }
  const Handle input = inheritableStandardHandle(STD_INPUT_HANDLE);
  const Handle error = inheritableStandardHandle(STD_ERROR_HANDLE);
  // Inheritance is on for the three standard handles, and would give the child every other
  // inheritable handle of the tool too: the list names the only ones it gets.
  HANDLE inherited[3] = {};
  DWORD inheritedCount = 0;
  const Handle& standardOutput = pipe.writeEnd;
  for (const Handle* handle : {&input, &standardOutput, &error})
    if (handle->valid()) inherited[inheritedCount++] = handle->get();
  SIZE_T listSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<unsigned char> listMemory(listSize);
  const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize)) {
    fail(RunnerStep::Start, GetLastError());
    return false;
  }
  const TavrinDesk::ScopedHandle<AttributeList> initializedList(list);
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                 inheritedCount * sizeof(HANDLE), nullptr, nullptr)) {
    fail(RunnerStep::Start, GetLastError());
    return false;
  }

  STARTUPINFOEXW startup = {};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = pipe.writeEnd.get();
  startup.StartupInfo.hStdError = error.get();
  startup.lpAttributeList = list;
  PROCESS_INFORMATION started = {};
  // Suspended until it is in its job, so that nothing it starts escapes the job.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                      EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, folder.c_str(),
                      &startup.StartupInfo, &started)) {
    fail(RunnerStep::Start, GetLastError());
    return false;
  }
  state_->process = Handle(started.hProcess);
  const Handle thread(started.hThread);
  state_->pipe = std::move(pipe.readEnd);
  pipe.writeEnd = Handle();  // the pipe ends once the program and what it started are gone
  state_->job = Handle(CreateJobObjectW(nullptr, nullptr));
  if (!state_->job.valid()) {
    fail(RunnerStep::MakeGroup, GetLastError());
  } else if (const DWORD code = endProcessesWithLastHandle(state_->job.get()); code != 0) {
    fail(RunnerStep::MakeGroup, code);
  }
  if (state_->job.valid()) {
    state_->inJob = AssignProcessToJobObject(state_->job.get(), state_->process.get()) != 0;
    if (!state_->inJob) fail(RunnerStep::JoinGroup, GetLastError());
  }
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    fail(RunnerStep::Start, GetLastError());
    return false;  // the runner ends it
  }
  return true;
}

ChildEvent ChildProcess::awaitEndOrOutput(std::chrono::milliseconds bound) {
  return state_->await(bound, true);
}

ChildEvent ChildProcess::awaitOutput(std::chrono::milliseconds bound) {
  return state_->await(bound, false);
}

std::span<const char> ChildProcess::output() const {
  return {state_->buffer.data(), state_->length};
}

int ChildProcess::end(std::chrono::milliseconds bound) {
  if (!state_->process.valid()) return 0;
  // What the program left running goes now, as closing the job would end it.
  if (!state_->inJob || !TerminateJobObject(state_->job.get(), ERROR_TIMEOUT))
    TerminateProcess(state_->process.get(), ERROR_TIMEOUT);
  switch (WaitForSingleObject(state_->process.get(), milliseconds(bound))) {
    case WAIT_OBJECT_0:
      return 0;
    case WAIT_TIMEOUT:
      return ERROR_TIMEOUT;
    default:
      return static_cast<int>(GetLastError());
  }
}

}  // namespace DiagnosticApp
