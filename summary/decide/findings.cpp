#include "decide/findings.h"

#include <algorithm>

#include "decide/utc_time.h"
#include "diagnosticlog/log_texts.h"
#include "tavrin/unicode.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// Files packed longer than this after the newest run started were not packed after that run.
constexpr std::chrono::hours kPackedAfterRun{1};

// A reply's detail in a note: this many bytes at most.
constexpr std::size_t kDetailBytes = 60;

// A log text for a note: control characters and anything beyond ASCII become '?'.
std::string mailText(const std::string& text) {
  std::string result = TavrinDesk::validUtf8(text);
  for (char& c : result) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20U || byte >= 0x7FU) c = '?';
  }
  return result;
}

// A reply's first line: the tool writes its line ends escaped, as the text "\r" or "\n" (of an
// older tool's log, which broke the line there, the detail holds the first line already).
std::string_view firstLine(std::string_view detail) {
  std::size_t end = detail.size();
  for (const std::string_view escaped : {"\\r", "\\n"}) end = std::min(end, detail.find(escaped));
  return detail.substr(0, end);
}

std::string shortDetail(std::string_view detail) {
  const std::string text = mailText(std::string(detail));
  return text.size() <= kDetailBytes ? text : text.substr(0, kDetailBytes) + "...";
}

std::optional<int> askedFor(const char* option, const AskedPorts& asked) {
  if (!option) return std::nullopt;
  return std::string(option) == Texts::kSubPortOption ? asked.sub : asked.req;
}

// The asked ports, wrong numbers and missing probes of the newest run.
void checkPortsOf(const Run& run, const AskedPorts& asked, const AskedPorts& reply,
                  std::vector<Finding>& findings) {
  const bool both = asked.sub && asked.req;
  if (both && *asked.sub == *asked.req) {
    // Support's own numbers are wrong: the run cannot be measured against them.
    findings.push_back(samePortAskedFinding(*asked.sub));
    return;
  }
  if (run.probes.size() == 1 && both) {
    const PortName tested = nameOfProbe(run, 0, asked);
    findings.push_back(portNotProbedFinding(
        reply, tested.option ? std::optional<PortName>(tested) : std::nullopt));
    return;
  }
  if (run.probes.size() != 2) return;
  const auto& sub = run.probes[0].port;
  const auto& req = run.probes[1].port;
  if (sub && req && *sub == *req) {
    findings.push_back(samePortTwiceFinding(reply, *sub));
    return;
  }
  if (both && sub && req && *sub == *asked.req && *req == *asked.sub && *sub != *req) {
    findings.push_back(portsSwappedFinding(reply));
    return;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    const PortName tested = nameOfProbe(run, i, asked);
    const auto wanted = askedFor(tested.option, asked);
    if (run.probes[i].port && wanted && *run.probes[i].port != *wanted)
      findings.push_back(otherPortFinding(reply, tested, *wanted));
  }
}

// Who listens on the asked ports that did not greet, or how to find out which program answered
// on the ports that neither greeted nor refused.
WhichProgram whichProgram(const FolderSummary& summary, const Run& run, const AskedPorts& asked) {
  WhichProgram which;
  for (const auto& port : summary.netstat) {
    bool greeted = false;
    for (std::size_t i = 0; i < run.probes.size(); ++i) {
      const PortName name = nameOfProbe(run, i, asked);
      greeted = greeted || (name.port == port.port && run.probes[i].verdict == Verdict::Greeting);
    }
    if (greeted) continue;
    const auto pids = listeningPids(port.lines);
    for (const auto pid : pids) {
      if (std::find(which.pids.begin(), which.pids.end(), pid) == which.pids.end())
        which.pids.push_back(pid);
    }
    if (!pids.empty()) which.ports.push_back(port.port);
  }
  if (!which.pids.empty()) return which;
  for (std::size_t i = 0; i < run.probes.size(); ++i) {
    const PortName name = nameOfProbe(run, i, asked);
    const Verdict verdict = run.probes[i].verdict;
    if (name.port && verdict != Verdict::Greeting && verdict != Verdict::Refused &&
        std::find(which.ports.begin(), which.ports.end(), *name.port) == which.ports.end())
      which.ports.push_back(*name.port);
  }
  return which;
}

// "2026-12-18 12:10", the start of a time in the log's layout, checked digit by digit.
std::optional<UtcMinute> minuteOf(std::string_view time) {
  static constexpr std::string_view kLayout = "9999-99-99 99:99";
  if (time.size() < kLayout.size()) return std::nullopt;
  for (std::size_t i = 0; i < kLayout.size(); ++i) {
    const bool digit = time[i] >= '0' && time[i] <= '9';
    if (kLayout[i] == '9' ? !digit : time[i] != kLayout[i]) return std::nullopt;
  }
  return UtcMinute{std::string(time.substr(0, 10)), std::string(time.substr(11, 5))};
}

// The latest earlier run that logged the newest run's ports in the same places (asked the same
// port numbers) and got a greeting on the probe at index.
const Run* lastGreeting(const std::vector<Run>& runs, std::size_t index, const AskedPorts& asked) {
  const Run& newest = runs.back();
  const auto port = nameOfProbe(newest, index, asked).port;
  if (!port) return nullptr;
  for (std::size_t r = runs.size() - 1; r-- > 0;) {
    const Run& earlier = runs[r];
    if (earlier.probes.size() != newest.probes.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < earlier.probes.size(); ++i) {
      const auto& logged = earlier.probes[i].port;
      same = same && (!logged || logged == nameOfProbe(newest, i, asked).port);
    }
    const PortProbe& probe = earlier.probes[index];
    if (same && probe.verdict == Verdict::Greeting && probe.port == port) return &earlier;
  }
  return nullptr;
}

Finding refusedFinding(const std::vector<Run>& runs, std::size_t index, const AskedPorts& asked,
                       const AskedPorts& reply) {
  const PortName name = nameOfProbe(runs.back(), index, asked);
  const Run* greeted = lastGreeting(runs, index, asked);
  const auto then = greeted ? minuteOf(greeted->utcStart) : std::nullopt;
  const auto now = minuteOf(runs.back().utcStart);
  // A greeting logged later than the refusal is from before a clock set back.
  if (then && now && greeted->utcStart > runs.back().utcStart)
    return portStoppedAnsweringEarlierFinding(reply, name, *now);
  if (then && now) return portStoppedAnsweringFinding(reply, name, *then, *now);
  return portRefusedFinding(reply, name);
}

void checkVerdictsOf(const FolderSummary& summary, const AskedPorts& asked, const AskedPorts& reply,
                     std::vector<Finding>& findings) {
  const Run& run = summary.log.runs.back();
  const WhichProgram which = whichProgram(summary, run, asked);
  for (std::size_t i = 0; i < run.probes.size(); ++i) {
    const PortProbe& probe = run.probes[i];
    const PortName name = nameOfProbe(run, i, asked);
    const std::string detail = shortDetail(probe.detail);
    switch (probe.verdict) {
      case Verdict::Greeting:
        break;
      case Verdict::Refused:
        findings.push_back(refusedFinding(summary.log.runs, i, asked, reply));
        break;
      case Verdict::Reply:
        findings.push_back(portNotZeroMqFinding(reply, name, OtherAnswer::Reply,
                                                shortDetail(firstLine(probe.detail)), which));
        break;
      case Verdict::Closed:
        findings.push_back(portNotZeroMqFinding(reply, name, OtherAnswer::Closed, detail, which));
        break;
      case Verdict::Silent:
        findings.push_back(portNotZeroMqFinding(reply, name, OtherAnswer::Silent, detail, which));
        break;
      case Verdict::Failed:
        findings.push_back(portFailedFinding(reply, name, detail, which));
        break;
    }
  }
  if (!which.pids.empty()) findings.push_back(pidOnPortFinding(which));
}

// Which of the tool's network commands a logged command line is, as the tool writes it: its
// command, a blank, then its output file in the log folder, quoted; rest is what follows. A log is
// evidence, not instructions: a line that is none of them is never sent on.
std::optional<std::size_t> toolCommandOf(std::string_view logged, std::string_view& rest) {
  for (std::size_t i = 0; i < Texts::kNetworkCommands.size(); ++i) {
    const auto& command = Texts::kNetworkCommands[i];
    const std::string start = std::string(command.command) + " \"";
    if (logged.substr(0, start.size()) != start) continue;
    const std::string_view quoted = logged.substr(start.size());
    const auto close = quoted.find('"');
    if (close == std::string_view::npos) continue;
    const std::string end = Texts::logFolderBelowLocalAppData() + "\\" + std::string(command.file);
    const std::string_view path = quoted.substr(0, close);
    if (path.size() <= end.size() || path.substr(path.size() - end.size()) != end) continue;
    const bool control = std::any_of(path.begin(), path.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x20U || byte == 0x7FU;
    });
    if (control) continue;
    rest = quoted.substr(close + 1);
    return i;
  }
  return std::nullopt;
}

struct FailedCommand {
  std::size_t step;     // in LogTexts::kRunnerFailures
  std::size_t command;  // in LogTexts::kNetworkCommands
};

// A runner's failure as the tool logs it: the step's text, the command line, then the seam and
// the system's error text.
std::optional<FailedCommand> failedCommandOf(std::string_view logged) {
  for (std::size_t step = 0; step < Texts::kRunnerFailures.size(); ++step) {
    const std::string_view text = Texts::kRunnerFailures[step];
    if (logged.substr(0, text.size()) != text) continue;
    std::string_view rest;
    const auto command = toolCommandOf(logged.substr(text.size()), rest);
    const std::string_view seam = Texts::kRunnerFailureSeam.utf8();
    if (command && rest.substr(0, seam.size()) == seam) return FailedCommand{step, *command};
  }
  return std::nullopt;
}

void checkCommandsOf(const Run& run, const AskedPorts& reply, std::vector<Finding>& findings) {
  for (const auto& stopped : run.stoppedCommands) {
    std::string_view rest;
    const auto command = toolCommandOf(stopped.command, rest);
    if (!command || !rest.empty())
      findings.push_back(commandUnknownFinding(reply, "stopped command", stopped.command));
    else
      findings.push_back(stopped.outputMiB ? commandCappedFinding(*command, *stopped.outputMiB)
                                           : commandStoppedFinding(*command, stopped.seconds));
  }
  for (const auto& failure : run.commandFailures) {
    const auto failed = failedCommandOf(failure);
    findings.push_back(failed ? commandFailedFinding(failed->command, failed->step)
                              : commandUnknownFinding(reply, "failed command", failure));
  }
}

// How long after the run started the files were packed, when both times are known. A zip entry
// may give its packer's wall clock only, which the archive library reads in this machine's zone:
// the time is also compared as a wall clock with the run's local start, and the shorter counts,
// so that a time zone between the customer and support never makes old files of new ones.
std::optional<std::chrono::seconds> packedAfter(const FolderSummary& summary, const Run& run) {
  const auto since = [](const std::optional<std::string>& packed,
                        const std::string& started) -> std::optional<std::chrono::seconds> {
    const auto end = packed ? utcTimeOf(*packed) : std::nullopt;
    const auto start = utcTimeOf(started);
    if (!end || !start) return std::nullopt;
    return *end - *start;
  };
  const auto utc = since(summary.packedUtc, run.utcStart);
  if (!utc || !summary.packedLocal) return utc;
  const auto local = since(summary.packedLocal, run.localStart);
  if (!local) return std::nullopt;
  return std::min(*utc, *local);
}

}  // namespace

AskedPorts portsForReply(const FolderSummary& summary, const AskedPorts& asked) {
  if (asked.sub || asked.req) return asked;
  AskedPorts logged;
  logged.bothOptions = true;
  // A lone probe's option is not known without asked ports; of two, the first is the sub port's.
  const auto& runs = summary.log.runs;
  const auto run = std::find_if(runs.rbegin(), runs.rend(), [](const Run& each) {
    return each.probes.size() == 2 && (each.probes[0].port || each.probes[1].port);
  });
  if (run == runs.rend()) return logged;
  logged.sub = run->probes[0].port;
  logged.req = run->probes[1].port;
  return logged;
}

std::vector<Finding> findingsOf(const FolderSummary& summary, const AskedPorts& asked) {
  const AskedPorts reply = portsForReply(summary, asked);
  std::vector<Finding> findings;
  if (summary.filesFound.empty()) {
    findings.push_back(summary.givenEmpty ? noFilesFinding(reply) : noToolFilesFinding(reply));
    return findings;
  }
  const bool hasLog = summary.filesFound.front() == Texts::kLogFileName.utf8();
  if (hasLog && summary.log.empty) {
    findings.push_back(commandLineRejectedFinding(reply));
    return findings;
  }
  // Why no run was read, when none was: the log is asked for by running the tool again, since a
  // customer cannot send a log the tool never wrote.
  if (!hasLog) findings.push_back(logMissingFinding(reply));
  if (hasLog && summary.logUnreadable) findings.push_back(logUnreadableFinding());
  std::vector<std::string> missing;
  for (const std::string_view name : Texts::kFileNames) {
    if (name != Texts::kLogFileName.utf8() &&
        std::find(summary.filesFound.begin(), summary.filesFound.end(), name) ==
            summary.filesFound.end())
      missing.emplace_back(name);
  }
  if (!missing.empty()) findings.push_back(filesMissingFinding(missing));
  if (summary.log.runs.empty()) {
    if (hasLog && !summary.logUnreadable) findings.push_back(noRunFinding(reply));
    return findings;
  }

  const Run& run = summary.log.runs.back();
  if ((asked.sub || asked.req) && run.probes.empty())
    findings.push_back(portsNotProbedFinding(reply));
  checkPortsOf(run, asked, reply, findings);
  checkVerdictsOf(summary, asked, reply, findings);
  if (!run.clientFolder) findings.push_back(clientNotFoundFinding());
  checkCommandsOf(run, reply, findings);
  // Packed long after its newest run: the run the customer was last asked for may have stopped at
  // a command line it did not accept, which leaves the files as they were.
  if (const auto after = packedAfter(summary, run); after && *after > kPackedAfterRun)
    findings.push_back(runOlderThanFilesFinding(reply, durationText(*after), *summary.packedUtc));
  return findings;
}

}  // namespace DiagnosticSummary
