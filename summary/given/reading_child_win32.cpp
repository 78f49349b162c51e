// The job is the only owner of the process's lifetime: closing its handle ends the process, also
// when the reader itself ends without a word.
#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>
// After windows.h:
#include <psapi.h>

#include <stdexcept>

#include "given/reading_child.h"
#include "tavrin/handle_kinds.h"
#include "tavrin/scoped_handle.h"

namespace DiagnosticSummary {

using Handle = TavrinDesk::ScopedHandle<TavrinDesk::FileHandle>;

// Members are destroyed in reverse order, so the job handle closes last. This also happens when
// the constructor throws after creating the job, and then ends a process already assigned to it.
struct ReadingChild::State {
  Handle job;
  Handle process;
  Handle input;   // its standard input
  Handle output;  // its standard output
  // Set by end() only; a process that finished by itself leaves it false.
  bool ended = false;
};

namespace {

// Call it straight after the failed call, as a further Windows call may replace the last error.
std::runtime_error failure(const char* what) {
  return std::runtime_error(std::string("no reading process: ") + what + " failed, error " +
                            std::to_string(GetLastError()));
}

// A pipe whose one end the child inherits.
void pipeOf(Handle& read, Handle& write) {
  // TRUE makes both ends inheritable; the constructor takes that back for the ends the reader
  // keeps.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw failure("CreatePipe");
  read = Handle(readEnd);
  write = Handle(writeEnd);
}

// A FILETIME here counts units of 100 ns, 10000 to the millisecond. High 1 and low 0 is 4294967296
// units, which gives 429496 ms.
std::uint64_t fileTimeMs(const FILETIME& time) {
  return ((std::uint64_t{time.dwHighDateTime} << 32U) | time.dwLowDateTime) / 10000U;
}

}  // namespace

ReadingChild::ReadingChild(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments, const ChildLimits& limits)
    : state_(std::make_unique<State>()) {
  state_->job = Handle(CreateJobObjectW(nullptr, nullptr));
  if (!state_->job.valid()) throw failure("CreateJobObject");
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
  // The second flag keeps a crash from raising an error dialog, which would hold the process open
  // with nobody to answer it.
  info.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  // Without the flag the system ignores ProcessMemoryLimit, so 0 really sets no limit.
  if (limits.addressSpace != 0) {
    info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    info.ProcessMemoryLimit = static_cast<SIZE_T>(limits.addressSpace);
  }
  if (!SetInformationJobObject(state_->job.get(), JobObjectExtendedLimitInformation, &info,
                               sizeof(info)))
    throw failure("SetInformationJobObject");

  Handle childInput;
  Handle childOutput;
  pipeOf(childInput, state_->input);
  pipeOf(state_->output, childOutput);
  // A copy of the input's write end in a child would keep its standard input from ending when the
  // reader closes its own.
  SetHandleInformation(state_->input.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(state_->output.get(), HANDLE_FLAG_INHERIT, 0);

  // The arguments are joined with spaces and not quoted, so each must be free of spaces and quotes
  // to arrive as one.
  std::wstring command = L"\"" + program.wstring() + L"\"";
  for (const auto& argument : arguments)
    command += L" " + std::wstring(argument.begin(), argument.end());  // ASCII options only
  // The child inherits its own pipe ends and standard error only, not those of a reading
  // process that a thread beside this one starts at the same time (a batch keeps one per core):
  // holding another's pipe open would keep that one's end from being seen.
  std::vector<HANDLE> inherited = {childInput.get(), childOutput.get()};
  // The handle list accepts inheritable handles only; one that is not would make CreateProcessW
  // fail, so standard error is listed only when it qualifies.
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD errorFlags = 0;
  if (error != nullptr && error != INVALID_HANDLE_VALUE &&
      GetHandleInformation(error, &errorFlags) && (errorFlags & HANDLE_FLAG_INHERIT) != 0)
    inherited.push_back(error);
  SIZE_T listSize = 0;
  // This first call is expected to fail; it only reports the size the list needs.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<char> listBytes(listSize);
  auto* const list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &listSize))
    throw failure("InitializeProcThreadAttributeList");
  // Declared after listBytes and inherited, so the list is deleted while the buffer and the handle
  // array it refers to still exist.
  const std::unique_ptr<std::remove_pointer_t<LPPROC_THREAD_ATTRIBUTE_LIST>,
                        decltype(&DeleteProcThreadAttributeList)>
      listed(list, &DeleteProcThreadAttributeList);
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                 inherited.size() * sizeof(HANDLE), nullptr, nullptr))
    throw failure("UpdateProcThreadAttribute");
  STARTUPINFOEXW start{};
  // The size must be that of the extended structure, as EXTENDED_STARTUPINFO_PRESENT tells the
  // system to read the attribute list behind the plain part.
  start.StartupInfo.cb = sizeof(start);
  start.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  start.StartupInfo.hStdInput = childInput.get();
  start.StartupInfo.hStdOutput = childOutput.get();
  start.StartupInfo.hStdError = error;
  start.lpAttributeList = list;
  PROCESS_INFORMATION started{};
  // Started suspended so that none of its code runs before it is in the job. The command line is
  // passed as a writable buffer because CreateProcessW may modify it.
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                      nullptr, &start.StartupInfo, &started))
    throw failure("CreateProcess");
  state_->process = Handle(started.hProcess);
  const Handle thread(started.hThread);
  if (!AssignProcessToJobObject(state_->job.get(), started.hProcess)) {
    // It is not in the job yet, so closing the job would leave it suspended for good.
    TerminateProcess(started.hProcess, 1);
    throw failure("AssignProcessToJobObject");
  }
  // On return the reader's copies of the child's pipe ends close, which lets receive() notice when
  // the process closes its output.
  ResumeThread(started.hThread);
}

ReadingChild::~ReadingChild() {
  end();
  WaitForSingleObject(state_->process.get(), INFINITE);
}

bool ReadingChild::send(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // Each write takes at most 1 MiB, which also fits a DWORD: 2.5 MiB goes out in at least three
    // writes.
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 20U));
    if (!WriteFile(state_->input.get(), bytes.data(), count, &written, nullptr) || written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

std::string ReadingChild::receive(std::chrono::milliseconds wait, bool& closed) {
  closed = false;
  // An anonymous pipe cannot be waited on: it is looked at until bytes are there.
  const auto until = std::chrono::steady_clock::now() + wait;
  DWORD available = 0;
  for (;;) {
    // The peek fails once the write end is closed and the remaining bytes are read, so the last
    // output still arrives before closed is set.
    if (!PeekNamedPipe(state_->output.get(), nullptr, 0, nullptr, &available, nullptr)) {
      closed = true;
      return {};
    }
    // The look comes before the clock, so a wait of zero still picks up bytes that are already
    // there.
    if (available > 0 || std::chrono::steady_clock::now() >= until) break;
    Sleep(5);
  }
  if (available == 0) return {};
  // Asks for no more than the peek saw, so ReadFile does not block; what lies beyond 64 KiB is
  // left for the next call.
  std::string bytes(std::min<DWORD>(available, DWORD{1} << 16U), '\0');
  DWORD read = 0;
  if (!ReadFile(state_->output.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read,
                nullptr) ||
      read == 0) {
    closed = true;
    return {};
  }
  bytes.resize(read);
  return bytes;
}

// The open process handle stays valid after the process ends, so its times can still be read then.
// A query that fails leaves its field at zero.
ChildUsage ReadingChild::usage() const {
  ChildUsage usage;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  if (GetProcessMemoryInfo(state_->process.get(), &memory, sizeof(memory)))
    usage.resident = memory.WorkingSetSize;
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (GetProcessTimes(state_->process.get(), &created, &exited, &kernel, &user))
    usage.cpu = std::chrono::milliseconds(fileTimeMs(kernel) + fileTimeMs(user));
  return usage;
}

void ReadingChild::limitProcessorTime(std::chrono::milliseconds cpu) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
  // Setting the information replaces all of it, so the current limits are read first; otherwise
  // the kill-on-close flag and the memory limit would be lost.
  if (!QueryInformationJobObject(state_->job.get(), JobObjectExtendedLimitInformation, &info,
                                 sizeof(info), nullptr))
    return;
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  GetProcessTimes(state_->process.get(), &created, &exited, &kernel, &user);
  info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_TIME;
  // This limit counts user time from the process's start, in 100 ns units: 1200 ms used and 500
  // more give 1700 ms, or 17000000 units.
  info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart =
      static_cast<LONGLONG>((fileTimeMs(user) + static_cast<std::uint64_t>(cpu.count())) * 10000U);
  SetInformationJobObject(state_->job.get(), JobObjectExtendedLimitInformation, &info,
                          sizeof(info));
}

void ReadingChild::end() {
  if (state_->ended) return;
  // The process gets exit code 1, which ending() reports with no bound.
  TerminateJobObject(state_->job.get(), 1);
  state_->ended = true;
}

std::string ReadingChild::ending(ChildBound& bound) {
  WaitForSingleObject(state_->process.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(state_->process.get(), &code);
  bound = ChildBound::none;
  // The job ends a process over its user time with ERROR_NOT_ENOUGH_QUOTA.
  if (code == static_cast<DWORD>(kOverTimeCode) ||
      code == static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA))
    bound = ChildBound::processorTime;
  // The job's memory limit makes allocations fail rather than ending the process, so this bound is
  // known only from the code the process ends itself with.
  if (code == static_cast<DWORD>(kOverMemoryCode)) bound = ChildBound::memory;
  return "it ended with exit code " + std::to_string(code);
}

ChildUsage ownUsage() {
  ChildUsage usage;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)))
    usage.resident = memory.WorkingSetSize;
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  // Each time is cut to whole milliseconds before adding: 15.6 ms of each kind give 30.
  if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
    usage.cpu = std::chrono::milliseconds(fileTimeMs(kernel) + fileTimeMs(user));
  return usage;
}

void endThisProcess(int code) {
  // Unlike ExitProcess, this does not notify the loaded DLLs, so no code of theirs can delay the
  // end.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
  ExitProcess(static_cast<UINT>(code));  // not reached
}

std::filesystem::path ownProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A path that fits returns its length without the null, below the buffer size; a cut one
    // returns the full size. The buffer then doubles, from 260 to 520 characters and on.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace DiagnosticSummary
