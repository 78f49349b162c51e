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
// overlapped calls: one thread waits for the program, its output and the time limit at once, and
// no read outlives the run.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "command_interpreter.h"
#include "output_cap.h"
#include "redirected_command.h"
#include "tavrin/handle_kinds_win32.h"
#include "tavrin/own_file.h"
#include "tavrin/path.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

using TavrinDesk::KernelObject;

using Clock = std::chrono::steady_clock;

// How long a program that was ended may take to go.
constexpr std::chrono::seconds kEndingBound{10};
// Once the program is ended, how long its pipe may stay silent before the tool stops reading it
// (something outside the job may still hold it open).
constexpr std::chrono::milliseconds kSilenceBound{500};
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

DWORD milliseconds(std::chrono::milliseconds bound) {
  return static_cast<DWORD>(
      std::clamp<std::chrono::milliseconds::rep>(bound.count(), 0, INFINITE - 1));
}

// The program's standard output: a pipe whose write end the program inherits (synchronous, as a
// program expects) and whose read end only the tool holds (overlapped). Only this tool connects:
// one instance, and the tool's own connection is made at once. Either end none when it failed.
struct OutputPipe {
  Handle readEnd;
  Handle writeEnd;
};

OutputPipe makeOutputPipe() {
  static std::atomic<unsigned> made{0};
  const std::wstring name = L"\\\\.\\pipe\\DiagnosticApp-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
  OutputPipe pipe;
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

// The command's output on its way into the file, one overlapped read at a time.
class OutputCopy {
 public:
  OutputCopy(HANDLE pipe, HANDLE file, std::uint64_t limit)
      : pipe_(pipe),
        file_(file),
        cap_(limit),
        buffer_(kOutputChunk),
        done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (done_.valid()) startRead();
  }
  OutputCopy(const OutputCopy&) = delete;
  OutputCopy& operator=(const OutputCopy&) = delete;
  // A read still under way is cancelled and waited for: it writes into this object.
  ~OutputCopy() {
    if (!reading_) return;
    DWORD length = 0;
    CancelIoEx(pipe_, &overlapped_);
    GetOverlappedResult(pipe_, &overlapped_, &length, TRUE);
  }

  bool reading() const { return reading_; }
  bool capPassed() const { return cap_.passed(); }
  HANDLE readDone() const { return done_.get(); }

  // Once readDone() is signalled: writes what the cap admits into the file, starts the next read.
  void finishRead() {
    DWORD length = 0;
    const bool read = GetOverlappedResult(pipe_, &overlapped_, &length, FALSE) != 0;
    reading_ = false;
    if (!read) return;  // the pipe ended (no writer is left) or failed: nothing more comes
    writeAll(cap_.admit(length));
    if (!cap_.passed()) startRead();
  }

  // What is left once the program was ended: read until the pipe ends, the cap is passed, the
  // pipe stays silent for kSilenceBound or kEndingBound has passed.
  void drain() {
    const auto deadline = Clock::now() + kEndingBound;
    while (reading_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::max<Clock::duration>(deadline - Clock::now(), Clock::duration::zero()));
      if (WaitForSingleObject(done_.get(), milliseconds(std::min(left, kSilenceBound))) !=
          WAIT_OBJECT_0)
        return;  // the destructor cancels the read
      finishRead();
    }
  }

 private:
  void startRead() {
    ResetEvent(done_.get());
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = done_.get();
    // Done at once or under way: either way the event is signalled when it is done.
    reading_ = ReadFile(pipe_, buffer_.data(), static_cast<DWORD>(buffer_.size()), nullptr,
                        &overlapped_) != 0 ||
               GetLastError() == ERROR_IO_PENDING;
  }

  // A failed write (a full disk) loses the output, as the program's own write would have.
  void writeAll(DWORD length) {
    for (DWORD done = 0; done < length;) {
      DWORD written = 0;
      if (!WriteFile(file_, buffer_.data() + done, length - done, &written, nullptr) ||
          written == 0)
        return;
      done += written;
    }
  }

  HANDLE pipe_;
  HANDLE file_;
  OutputCap cap_;
  std::vector<char> buffer_;
  Handle done_;
  OVERLAPPED overlapped_ = {};
  bool reading_ = false;
};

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

enum class Watched { Ended, TimeLimit, OutputLimit, WaitFailed };

// Copies the program's output into its file until the program ends, its output passes the limit
// or the time limit comes.
Watched watch(HANDLE process, OutputCopy& output, std::chrono::milliseconds time,
              DWORD& errorCode) {
  const auto deadline = Clock::now() + time;
  for (;;) {
    if (output.capPassed()) return Watched::OutputLimit;
    const HANDLE waited[] = {process, output.readDone()};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::max<Clock::duration>(deadline - Clock::now(), Clock::duration::zero()));
    switch (WaitForMultipleObjects(output.reading() ? 2 : 1, waited, FALSE, milliseconds(left))) {
      case WAIT_OBJECT_0:
        return Watched::Ended;
      case WAIT_OBJECT_0 + 1:
        output.finishRead();
        break;
      case WAIT_TIMEOUT:
        return Watched::TimeLimit;
      default:
        errorCode = GetLastError();
        return Watched::WaitFailed;
    }
  }
}

}  // namespace

CommandRun runCommandLine(const std::string& line, const CommandLimits& limits) {
  CommandRun run;
  const auto fail = [&run](RunnerStep step, DWORD code) {
    run.failures.push_back({step, static_cast<int>(code)});
  };
  const RedirectedCommand command = parseRedirectedCommand(line);
  if (command.words.empty() || command.outputPath.empty()) return run;
  const TavrinDesk::OwnFile output = TavrinDesk::openOwnFile(
      TavrinDesk::utf8ToWide(command.outputPath.c_str()), TavrinDesk::OwnFileUse::Replace);
  if (!output.file.valid()) {  // as cmd: no file, no command
    fail(output.refused ? RunnerStep::RefuseOutput : RunnerStep::CreateOutput,
         static_cast<DWORD>(output.errorCode));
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

  OutputPipe pipe = makeOutputPipe();
  if (!pipe.writeEnd.valid()) {
    fail(RunnerStep::Start, GetLastError());
    return run;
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
  startup.StartupInfo.hStdOutput = pipe.writeEnd.get();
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
  pipe.writeEnd = Handle();  // the pipe ends once the program and what it started are gone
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

  OutputCopy copy(pipe.readEnd.get(), output.file.get(), limits.outputBytes);
  DWORD waitError = 0;
  switch (watch(process.get(), copy, limits.time, waitError)) {
    case Watched::Ended:
      break;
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
  // Also after its own end: what it left running goes now, as closing the job would end it.
  if (!inJob || !TerminateJobObject(job.get(), ERROR_TIMEOUT))
    TerminateProcess(process.get(), ERROR_TIMEOUT);
  WaitForSingleObject(process.get(), milliseconds(kEndingBound));
  copy.drain();
  if (run.end == CommandEnd::Done && copy.capPassed()) run.end = CommandEnd::StoppedAtOutputLimit;
  return run;
}

}  // namespace DiagnosticApp
