// The runner's policy, the same on every system: the bounds, the watch over a running command,
// how a run ended and what the log says of it. child_process.h holds what differs.
#include "command_runner.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "child_process.h"
#include "diagnosticlog/log_texts.h"
#include "output_cap.h"
#include "tavrin/error_text.h"
#include "tavrin/log.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {
namespace {

namespace LogLevel = TavrinDesk::Log::LogLevel;
using Clock = std::chrono::steady_clock;
using TavrinDesk::Log::LogStatement;

// How long the processes of a command that was ended may take to go, and how long its pipe may
// then still be read.
constexpr std::chrono::seconds kEndingBound{10};
// Once the command is ended, how long its pipe may stay silent before the tool stops reading it
// (something outside the command's group may still hold it open).
constexpr std::chrono::milliseconds kSilenceBound{500};

// A word the command line of Windows carries as one argument without quoting.
bool isWord(std::string_view word) {
  return !word.empty() &&
         word.find_first_of(std::string_view(" \t\r\n\v\f\"\0", 8)) == std::string_view::npos;
}

// The output path in its two parts: below the trusted folder, or, when none is given, below its
// own folder. Nothing when the path does not start with the trusted folder and a separator.
std::optional<TavrinDesk::GuardedPath> guardedOutputPath(const Command& command) {
  const std::string& trusted = command.trustedFolder;
  const std::string& path = command.outputPath;
  if (trusted.empty()) return TavrinDesk::GuardedPath(TavrinDesk::utf8ToWide(path.c_str()));
  const auto isSeparator = [](char c) { return c == '/' || c == '\\'; };
  if (path.size() <= trusted.size() || path.compare(0, trusted.size(), trusted) != 0 ||
      !(isSeparator(trusted.back()) || isSeparator(path[trusted.size()])))
    return std::nullopt;
  return TavrinDesk::GuardedPath(TavrinDesk::utf8ToWide(trusted.c_str()),
                                 TavrinDesk::utf8ToWide(path.c_str() + trusted.size()));
}

bool isMalformed(const Command& command) {
  return !isWord(command.program) || command.outputPath.empty() ||
         command.outputPath.find('\0') != std::string::npos ||
         command.trustedFolder.find('\0') != std::string::npos || !guardedOutputPath(command) ||
         !std::all_of(command.arguments.begin(), command.arguments.end(),
                      [](const std::string& argument) { return isWord(argument); });
}

std::chrono::milliseconds timeLeft(Clock::time_point deadline) {
  return std::chrono::ceil<std::chrono::milliseconds>(
      std::max<Clock::duration>(deadline - Clock::now(), Clock::duration::zero()));
}

// The next pause while nothing comes, at most until the deadline: twice the last up to
// kLongestPause, so that a quick command costs little and a long one few wake-ups.
std::chrono::milliseconds nextPause(Clock::time_point deadline, std::chrono::milliseconds& pause) {
  const auto now = std::min(pause, timeLeft(deadline));
  pause = std::min(pause * 2, kLongestPause);
  return now;
}

// The command's output on its way into the file, as far as the cap admits it.
class OutputCopy {
 public:
  OutputCopy(const TavrinDesk::OwnFile& file, std::uint64_t limit) : file_(file), cap_(limit) {}

  void take(std::span<const char> chunk) {
    writeCommandOutput(file_, chunk.first(cap_.admit(chunk.size())));
  }
  bool capPassed() const { return cap_.passed(); }

 private:
  const TavrinDesk::OwnFile& file_;
  OutputCap cap_;
};

enum class Watched { Ended, TimeLimit, OutputLimit, WaitFailed };

// Copies the program's output into its file until the program ends, its output passes the limit
// or the time limit comes; errorCode is set when a wait failed.
Watched watch(ChildProcess& child, OutputCopy& copy, std::chrono::milliseconds time,
              int& errorCode) {
  const auto deadline = Clock::now() + time;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (copy.capPassed()) return Watched::OutputLimit;
    if (Clock::now() >= deadline) return Watched::TimeLimit;
    const ChildEvent event = child.awaitEndOrOutput(nextPause(deadline, pause));
    switch (event.kind) {
      case ChildEvent::Kind::Ended:
        return Watched::Ended;
      case ChildEvent::Kind::Output:
        copy.take(child.output());
        pause = std::chrono::milliseconds(1);
        break;
      case ChildEvent::Kind::PipeEnded:
      case ChildEvent::Kind::Quiet:
        break;
      case ChildEvent::Kind::Failed:
        errorCode = event.errorCode;
        return Watched::WaitFailed;
    }
  }
}

// What is left in the pipe once the command's processes were ended: read until the pipe ends,
// the cap is passed, the pipe stays silent for kSilenceBound or kEndingBound has passed.
void drain(ChildProcess& child, OutputCopy& copy, CommandRun& run) {
  const auto deadline = Clock::now() + kEndingBound;
  while (!copy.capPassed() && Clock::now() < deadline) {
    const ChildEvent event = child.awaitOutput(std::min(timeLeft(deadline), kSilenceBound));
    switch (event.kind) {
      case ChildEvent::Kind::Output:
        copy.take(child.output());
        break;
      case ChildEvent::Kind::Failed:
        run.failures.push_back({RunnerStep::Wait, event.errorCode});
        return;
      case ChildEvent::Kind::Ended:
      case ChildEvent::Kind::PipeEnded:
      case ChildEvent::Kind::Quiet:
        return;
    }
  }
}

std::wstring_view failureText(RunnerStep step) {
  switch (step) {
    case RunnerStep::Malformed:
      return LogTexts::kCommandMalformed.wideText();
    case RunnerStep::CreateOutput:
      return LogTexts::kOutputNotCreated.wideText();
    case RunnerStep::RefuseOutput:
      return LogTexts::kOutputNotOwnFile.wideText();
    case RunnerStep::Start:
      return LogTexts::kCommandNotStarted.wideText();
    case RunnerStep::MakeGroup:
      return LogTexts::kJobNotMade.wideText();
    case RunnerStep::JoinGroup:
      return LogTexts::kJobNotJoined.wideText();
    case RunnerStep::Wait:
      return LogTexts::kWaitFailed.wideText();
    case RunnerStep::End:
      return LogTexts::kCommandNotEnded.wideText();
  }
  return LogTexts::kCommandNotStarted.wideText();
}

}  // namespace

CommandRun runCommand(const Command& command, const CommandLimits& limits) {
  CommandRun run;
  if (isMalformed(command)) {
    run.failures.push_back({RunnerStep::Malformed, invalidArgumentCode()});
    return run;
  }
  const TavrinDesk::OwnFile output = openCommandOutput(*guardedOutputPath(command));
  if (!output.file.valid()) {  // as cmd: no file, no command
    run.failures.push_back(
        {output.refused ? RunnerStep::RefuseOutput : RunnerStep::CreateOutput, output.errorCode});
    return run;
  }
  ChildProcess child;
  const bool running = child.start(command, run.failures);
  OutputCopy copy(output, limits.outputBytes);
  if (running) {
    int waitError = 0;
    switch (watch(child, copy, limits.time, waitError)) {
      case Watched::Ended:
        break;
      case Watched::TimeLimit:
        run.end = CommandEnd::StoppedAtTimeLimit;
        break;
      case Watched::OutputLimit:
        run.end = CommandEnd::StoppedAtOutputLimit;
        break;
      case Watched::WaitFailed:
        run.failures.push_back({RunnerStep::Wait, waitError});
        run.end = CommandEnd::StoppedAfterFailedWait;
        break;
    }
  }
  // Also after its own end: what it left running goes now. A program that never ran needs no
  // ending, one that started but did not run on does.
  if (const int code = child.end(kEndingBound); code != 0)
    run.failures.push_back({RunnerStep::End, code});
  if (!running) return run;
  drain(child, copy, run);
  if (run.end == CommandEnd::Done && copy.capPassed()) run.end = CommandEnd::StoppedAtOutputLimit;
  return run;
}

void runCommands(const std::vector<Command>& commands, const CommandLimits& limits) {
  for (const auto& command : commands) {
    const CommandRun run = runCommand(command, limits);
    const std::wstring shown = TavrinDesk::utf8ToWide(command.shownAs.c_str());
    for (const RunnerFailure& failure : run.failures) {
      LogStatement().begin(LogLevel::Warning)
          << LogTexts::kListing.wideText() << failureText(failure.step) << shown
          << LogTexts::kRunnerFailureSeam.wideText()
          << TavrinDesk::formatErrorText(failure.errorCode, L"");
    }
    if (run.end == CommandEnd::StoppedAtTimeLimit) {
      LogStatement().begin(LogLevel::Warning)
          << LogTexts::kListing.wideText() << LogTexts::kCommandStopped.wideText()
          << std::chrono::duration_cast<std::chrono::seconds>(limits.time).count()
          << LogTexts::kCommandStoppedSeam.wideText() << shown;
    } else if (run.end == CommandEnd::StoppedAtOutputLimit) {
      LogStatement().begin(LogLevel::Warning)
          << LogTexts::kListing.wideText() << LogTexts::kOutputCapped.wideText()
          << (limits.outputBytes >> 20) << LogTexts::kOutputCappedSeam.wideText() << shown;
    }
  }
}

}  // namespace DiagnosticApp
