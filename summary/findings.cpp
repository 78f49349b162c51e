/*
 * Turns a folder's summary and the asked ports into an ordered list of findings. findingsOf stops
 * early when no file came back or the log is empty; otherwise it judges the last run in the log
 * only. That run goes first to checkPortsOf, which compares port numbers, then to checkVerdictsOf,
 * which looks at what each probe got. Both append to the same vector, so the order of the calls is
 * the order of the result.
 */
#include "findings.h"

#include <algorithm>

#include "log_texts.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// A reply's detail in a mail: this many bytes at most.
constexpr std::size_t kDetailBytes = 60;

// A log text for a mail: control characters and, in a detail, anything beyond ASCII become '?'.
std::string mailText(const std::string& text, bool asciiOnly) {
  // The loop below works on bytes, not characters: with asciiOnly, a two-byte letter such as ü
  // becomes two question marks.
  std::string result = validUtf8(text);
  for (char& c : result) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20U || byte == 0x7FU || (asciiOnly && byte >= 0x80U)) c = '?';
  }
  return result;
}

std::string shortDetail(const std::string& detail) {
  const std::string text = mailText(detail, true);
  // Cutting at a byte count cannot split a character, since only ASCII is left. A text of 61 bytes
  // becomes its first 60 and three dots.
  return text.size() <= kDetailBytes ? text : text.substr(0, kDetailBytes) + "...";
}

// No option gives no number, so the caller has nothing to compare. The option is compared as text,
// not as a pointer.
std::optional<int> askedFor(const char* option, const AskedPorts& asked) {
  if (!option) return std::nullopt;
  return std::string(option) == Texts::kSubPortOption ? asked.sub : asked.req;
}

// The asked ports, wrong numbers and missing probes of the newest run.
void checkPortsOf(const Run& run, const AskedPorts& asked, std::vector<Finding>& findings) {
  const bool both = asked.sub && asked.req;
  // One probe for two asked ports: the finding names the tested one if its option can be told. A
  // lone refusal without a logged port passes nullopt.
  if (run.probes.size() == 1 && both) {
    const PortName tested = nameOfProbe(run, 0, asked);
    findings.push_back(portNotProbedFinding(
        asked, tested.option ? std::optional<PortName>(tested) : std::nullopt));
    return;
  }
  // The checks below rely on position: probe 0 is the sub port's, probe 1 the req port's.
  if (run.probes.size() != 2) return;
  const auto& sub = run.probes[0].port;
  const auto& req = run.probes[1].port;
  // Asked 5001 and 5002, logged 5002 and 5001: swapped. The last condition keeps two equal numbers
  // from counting as a swap.
  if (both && sub && req && *sub == *asked.req && *req == *asked.sub && *sub != *req) {
    findings.push_back(portsSwappedFinding(asked));
    return;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    const PortName tested = nameOfProbe(run, i, asked);
    const auto wanted = askedFor(tested.option, asked);
    // Logged 6001 in first place with 5001 asked gives a finding; a probe without a logged port is
    // skipped.
    if (run.probes[i].port && wanted && *run.probes[i].port != *wanted)
      findings.push_back(otherPortFinding(asked, tested, *wanted));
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
      // A probe without any port number never equals a netstat port, so it cannot mark one as
      // greeted.
      greeted = greeted || (name.port == port.port && run.probes[i].verdict == Verdict::Greeting);
    }
    if (greeted) continue;
    const auto pids = listeningPids(port.lines);
    for (const auto pid : pids) {
      // One process may listen on both ports; it is listed once, in the order first seen.
      if (std::find(which.pids.begin(), which.pids.end(), pid) == which.pids.end())
        which.pids.push_back(pid);
    }
    // The port is added even when its processes are already listed for another port.
    if (!pids.empty()) which.ports.push_back(port.port);
  }
  // Ports were added only together with processes, so past this line both lists are still empty.
  if (!which.pids.empty()) return which;
  for (std::size_t i = 0; i < run.probes.size(); ++i) {
    const PortName name = nameOfProbe(run, i, asked);
    const Verdict verdict = run.probes[i].verdict;
    // A refused port had no listener, so there is no program to look for. Two probes of one number
    // list it once.
    if (name.port && verdict != Verdict::Greeting && verdict != Verdict::Refused &&
        std::find(which.ports.begin(), which.ports.end(), *name.port) == which.ports.end())
      which.ports.push_back(*name.port);
  }
  return which;
}

void checkVerdictsOf(const FolderSummary& summary, const Run& run, const AskedPorts& asked,
                     std::vector<Finding>& findings) {
  // Worked out once for the whole run, so the findings of both probes refer to the same processes
  // and ports.
  const WhichProgram which = whichProgram(summary, run, asked);
  for (std::size_t i = 0; i < run.probes.size(); ++i) {
    const PortProbe& probe = run.probes[i];
    const PortName name = nameOfProbe(run, i, asked);
    const std::string detail = shortDetail(probe.detail);
    switch (probe.verdict) {
      case Verdict::Greeting:
        break;
      case Verdict::Refused:
        findings.push_back(portRefusedFinding(asked, name));
        break;
      case Verdict::Reply:
        findings.push_back(portNotZeroMqFinding(asked, name, OtherAnswer::Reply, detail, which));
        break;
      case Verdict::Closed:
        findings.push_back(portNotZeroMqFinding(asked, name, OtherAnswer::Closed, detail, which));
        break;
      case Verdict::Silent:
        findings.push_back(portNotZeroMqFinding(asked, name, OtherAnswer::Silent, detail, which));
        break;
      case Verdict::Failed:
        findings.push_back(portFailedFinding(asked, name, detail, which));
        break;
    }
  }
  // One finding covers all listeners, after those of the single probes.
  if (!which.pids.empty()) findings.push_back(pidOnPortFinding(which));
}

}  // namespace

std::vector<Finding> findingsOf(const FolderSummary& summary, const AskedPorts& asked) {
  std::vector<Finding> findings;
  // Must come before the call of front() below, which needs at least one file.
  if (summary.filesFound.empty()) {
    findings.push_back(noFilesFinding(asked));
    return findings;
  }
  // Counts on the log being first in filesFound whenever it is there.
  const bool hasLog = summary.filesFound.front() == Texts::kLogFileName.utf8();
  if (hasLog && summary.log.empty) {
    findings.push_back(commandLineRejectedFinding(asked));
    return findings;
  }
  std::vector<std::string> missing;
  // Walking the fixed list gives the missing names in its order, whatever the order of filesFound.
  for (const std::string_view name : Texts::kFileNames) {
    if (std::find(summary.filesFound.begin(), summary.filesFound.end(), name) ==
        summary.filesFound.end())
      missing.emplace_back(name);
  }
  if (!missing.empty()) findings.push_back(filesMissingFinding(missing));
  // Without a run there is no back() to judge; missing files are then the only possible finding.
  if (summary.log.runs.empty()) return findings;

  const Run& run = summary.log.runs.back();
  if ((asked.sub || asked.req) && run.probes.empty())
    findings.push_back(portsNotProbedFinding(asked));
  checkPortsOf(run, asked, findings);
  checkVerdictsOf(summary, run, asked, findings);
  if (!run.clientFolder) findings.push_back(clientNotFoundFinding());
  for (const auto& stopped : run.stoppedCommands) {
    // Not limited to ASCII, so letters such as ü in a command's paths stay readable.
    const std::string command = mailText(stopped.command, false);
    // A set outputMiB means the command was ended for its output's size; otherwise the seconds are
    // reported.
    findings.push_back(stopped.outputMiB ? commandCappedFinding(command, *stopped.outputMiB)
                                         : commandStoppedFinding(command, stopped.seconds));
  }
  for (const auto& failure : run.commandFailures)
    findings.push_back(commandFailedFinding(mailText(failure, false)));
  return findings;
}

}  // namespace DiagnosticSummary
