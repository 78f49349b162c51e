#include "decide/replies.h"

#include <algorithm>
#include <cctype>

#include "diagnosticlog/log_texts.h"
#include "diagnosticlog/probe_bounds.h"

namespace DiagnosticSummary {
namespace {

namespace Texts = DiagnosticApp::LogTexts;

// Every text here goes into a mail: plain ASCII only (no long dashes, no typographic quotes).
constexpr const char* kClient = "Tavrin Desk";

// The tool logs its folder expanded; the replies name it with the variable.
std::string logFolder() { return "%LOCALAPPDATA%" + Texts::logFolderBelowLocalAppData(); }

std::string number(std::optional<int> port) {
  return port ? std::to_string(*port) : std::string("<port>");
}

// "port 5001 (zmq_sub_port)", or what of it is known.
std::string portText(const PortName& port) {
  std::string text = port.port ? "port " + std::to_string(*port.port) : std::string("a port");
  if (port.option) text += std::string(" (") + port.option + ")";
  return text;
}

// The command with the ports support asked for; without any, both options with a placeholder.
std::string command(const AskedPorts& asked) {
  const bool none = !asked.sub && !asked.req;
  std::string text = Texts::kProgramFileName;
  if (none || asked.sub)
    text += std::string(" --") + Texts::kSubPortOption + " " + number(asked.sub);
  if (none || asked.req)
    text += std::string(" --") + Texts::kReqPortOption + " " + number(asked.req);
  return text;
}

constexpr const char* kHyphens = " (two plain hyphens before each option).";

// Running the tool again with the ports support asked for, the command typed by hand.
std::string retryByHand(const AskedPorts& asked) {
  return std::string("Run the tool again from a Command Prompt in the folder that holds ") +
         Texts::kProgramFileName + ", typing this command by hand: " + command(asked) + kHyphens;
}

// The same text from every finding, so that the merged message asks once.
Step retry(const AskedPorts& asked) {
  if (!asked.sub && !asked.req)
    return {Stage::Retry, std::string("Run ") + Texts::kProgramFileName + " again."};
  return {Stage::Retry, retryByHand(asked)};
}

Step startClient() {
  return {Stage::Fix, std::string("Make sure ") + kClient +
                          " is running (start it if it is not) and that it is set to use the port "
                          "numbers we gave you."};
}

Step sendAll() {
  return {Stage::Send, std::string("Send us all files of the folder ") + logFolder() +
                           " (for example as one zip)."};
}

// A list as a sentence: "a", "a and b", "a, b and c".
template <class T, class Show>
std::string joined(const std::vector<T>& items, Show show) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += show(items[i]);
  }
  return text;
}

Step whichProgram(const WhichProgram& which) {
  const auto toText = [](const auto& value) { return std::to_string(value); };
  if (which.pids.size() == 1)
    return {Stage::Inspect, "Open a Command Prompt, run tasklist /FI \"PID eq " +
                                toText(which.pids.front()) +
                                "\" and send us what it prints (before restarting anything)."};
  if (!which.pids.empty()) {
    std::string filter;
    for (const auto pid : which.pids) filter += " /C:\" " + toText(pid) + " \"";
    return {Stage::Inspect, "Open a Command Prompt, run tasklist | findstr" + filter +
                                " and send us what it prints (before restarting anything)."};
  }
  std::string filter;
  for (const int port : which.ports) filter += " /C:\":" + toText(port) + " \"";
  return {Stage::Inspect, "Open a Command Prompt, run netstat -a -o -n | findstr" + filter +
                              " and send us what it prints (before restarting anything)."};
}

// One of the tool's network commands in the tool's own words: "netstat.exe -a -o", or with its
// output into the log folder as the tool writes it.
std::string networkCommand(std::size_t index, bool withOutput) {
  const auto& command = Texts::kNetworkCommands.at(index);
  if (withOutput)
    return std::string(command.command) + " \"" + logFolder() + "\\" + std::string(command.file) +
           "\"";
  const std::string_view text = command.command;
  return std::string(text.substr(0, text.find_last_not_of(" >") + 1));
}

std::string outputFile(std::size_t index) {
  return std::string(Texts::kNetworkCommands.at(index).file);
}

// Does the port's listener show in netstat2.log with a process id?
bool pidKnown(const PortName& port, const WhichProgram& which) {
  return !which.pids.empty() && port.port &&
         std::find(which.ports.begin(), which.ports.end(), *port.port) != which.ports.end();
}

std::string lowerFirst(std::string text) {
  if (!text.empty())
    text.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(text.front())));
  return text;
}

Finding finding(std::string code, std::vector<std::string> seen, std::vector<Step> steps) {
  std::string reply;
  for (const auto& sentence : seen) reply += (reply.empty() ? "" : " ") + sentence;
  for (std::size_t i = 0; i < steps.size(); ++i)
    reply += i == 0 ? " Please " + lowerFirst(steps[i].text) : " " + steps[i].text;
  return {std::move(code), std::move(reply), std::move(seen), std::move(steps), {}};
}

constexpr const char* kCannotTell = "The files cannot tell which program that is.";
constexpr const char* kOnlyPid = "The files give only its process id.";

}  // namespace

Finding noFilesFinding(const AskedPorts& asked) {
  return finding("no-files", {"The tool found no log folder and so wrote nothing."},
                 {{Stage::Prepare, std::string("Open a Command Prompt and run mkdir \"") +
                                       logFolder() + "\" there."},
                  retry(asked),
                  sendAll()});
}

Finding noToolFilesFinding(const AskedPorts& asked) {
  return finding(
      "no-tool-files", {"What we received holds none of the files the tool writes."},
      {{Stage::Send, sendAll().text + " If it holds none, " + lowerFirst(retry(asked).text)}});
}

Finding logMissingFinding(const AskedPorts& asked) {
  return finding("log-missing",
                 {std::string("We did not receive ") + std::string(Texts::kLogFileName.utf8()) +
                  ", the tool's log, so we cannot tell what it found."},
                 {retry(asked), sendAll()});
}

Finding logUnreadableFinding() {
  return finding("log-unreadable",
                 {std::string("We could not read the ") + std::string(Texts::kLogFileName.utf8()) +
                  " we received."},
                 {sendAll()});
}

Finding commandLineRejectedFinding(const AskedPorts& asked) {
  return finding("command-line-rejected",
                 {"The tool did not accept the command and tested nothing."},
                 {{Stage::Retry, retryByHand(asked)}, sendAll()});
}

Finding noRunFinding(const AskedPorts& asked) {
  return finding("no-run",
                 {std::string("The ") + std::string(Texts::kLogFileName.utf8()) +
                  " we received holds no run of the tool that we can read."},
                 {retry(asked), sendAll()});
}

Finding filesMissingFinding(const std::vector<std::string>& missing) {
  const auto name = [](const std::string& file) { return file; };
  return finding("files-missing",
                 {"We did not receive " + joined(missing, name) + " from the tool's folder."},
                 {{Stage::Send, "Send us also " + joined(missing, name) + " from the folder " +
                                    logFolder() + "."}});
}

Finding portsNotProbedFinding(const AskedPorts& asked) {
  return finding("ports-not-probed",
                 {"The tool ran but did not test the ports: most likely it was started by "
                  "double-click, or without the port options; or the options did not reach it (a "
                  "command copied from a mail often carries a long dash instead of two hyphens)."},
                 {retry(asked), sendAll()});
}

Finding portNotProbedFinding(const AskedPorts& asked, const std::optional<PortName>& tested) {
  std::string seen = "The tool tested only one of the two ports";
  if (tested && tested->option) {
    const bool sub = std::string(tested->option) == DiagnosticApp::LogTexts::kSubPortOption;
    seen +=
        ", " + portText(*tested) + ", not port " + number(sub ? asked.req : asked.sub) + " (" +
        (sub ? DiagnosticApp::LogTexts::kReqPortOption : DiagnosticApp::LogTexts::kSubPortOption) +
        ")";
  }
  return finding("port-not-probed", {seen + "."}, {retry(asked), sendAll()});
}

Finding portsSwappedFinding(const AskedPorts& asked) {
  return finding(
      "ports-swapped",
      {"The tool was run with the two port numbers swapped: " + number(asked.req) + " as " +
       Texts::kSubPortOption + " and " + number(asked.sub) + " as " + Texts::kReqPortOption + "."},
      {retry(asked), sendAll()});
}

Finding samePortTwiceFinding(const AskedPorts& asked, int port) {
  return finding("same-port-twice",
                 {"The tool was run with port " + std::to_string(port) + " for both " +
                  Texts::kSubPortOption + " and " + Texts::kReqPortOption +
                  ", so it tested that port twice and "
                  "the other port of " +
                  kClient + " not at all."},
                 {retry(asked), sendAll()});
}

Finding samePortAskedFinding(int port) {
  Finding found = finding("same-port-asked", {}, {});
  found.notes.push_back("--sub-port and --req-port name the same port, " + std::to_string(port) +
                        ": the client listens on two ports, so no reply can say which one the "
                        "tool missed; give the reader the client's two ports");
  return found;
}

Finding otherPortFinding(const AskedPorts& asked, const PortName& tested, int askedPort) {
  return finding("other-port",
                 {"The tool tested " + portText(tested) + " instead of port " +
                  std::to_string(askedPort) + "."},
                 {retry(asked), sendAll()});
}

Finding portRefusedFinding(const AskedPorts& asked, const PortName& port) {
  return finding("port-refused",
                 {"Nothing answered on " + portText(port) +
                  ": no program was listening on it when the tool ran."},
                 {startClient(), retry(asked), sendAll()});
}

namespace {

Finding portStoppedAnswering(const AskedPorts& asked, const PortName& port,
                             const std::string& seen) {
  return finding("port-stopped-answering",
                 {std::string(kClient) + "'s " + portText(port) + seen + "."},
                 {{Stage::Tell, std::string("Tell us whether ") + kClient +
                                    " was closed, or closed by itself, in between."},
                  startClient(),
                  retry(asked),
                  sendAll()});
}

}  // namespace

Finding portStoppedAnsweringFinding(const AskedPorts& asked, const PortName& port,
                                    const UtcMinute& greeted, const UtcMinute& refused) {
  const std::string then = greeted.time + " UTC on " + greeted.date;
  const std::string now =
      refused.date == greeted.date ? refused.time : refused.time + " UTC on " + refused.date;
  return portStoppedAnswering(asked, port,
                              " answered at " + then + ", nothing answered on it at " + now);
}

Finding portStoppedAnsweringEarlierFinding(const AskedPorts& asked, const PortName& port,
                                           const UtcMinute& refused) {
  return portStoppedAnswering(asked, port,
                              " answered in an earlier run, nothing answered on it at " +
                                  refused.time + " UTC on " + refused.date);
}

Finding portNotZeroMqFinding(const AskedPorts& asked, const PortName& port, OtherAnswer how,
                             const std::string& detail, const WhichProgram& which) {
  std::string seen;
  switch (how) {
    case OtherAnswer::Reply:
      seen = "Another kind of program answered on " + portText(port) + ", not " + kClient +
             ": it replied \"" + detail + "\".";
      break;
    case OtherAnswer::Closed:
      seen = "A program accepted the connection on " + portText(port) +
             " and closed it without answering; " + kClient + " would have answered.";
      break;
    case OtherAnswer::Silent:
      seen = "A program accepted the connection on " + portText(port) + " but sent nothing for " +
             std::to_string(DiagnosticApp::kProbeReceiveBound.count()) + " seconds: " + kClient +
             " not responding, or another program.";
      break;
  }
  return finding("port-not-zeromq", {seen, pidKnown(port, which) ? kOnlyPid : kCannotTell},
                 {whichProgram(which), retry(asked), sendAll()});
}

Finding portFailedFinding(const AskedPorts& asked, const PortName& port, const std::string& detail,
                          const WhichProgram& which) {
  return finding(
      "port-failed",
      {"The test of " + portText(port) + " could not finish (" + detail + ").",
       pidKnown(port, which) ? "The files give only the process id of the program listening on it."
                             : "The files cannot tell which program holds the port, if any."},
      {whichProgram(which), retry(asked), sendAll()});
}

Finding pidOnPortFinding(const WhichProgram& which) {
  const auto toText = [](const auto& value) { return std::to_string(value); };
  const bool one = which.pids.size() == 1;
  return finding("pid-on-port",
                 {std::string(one ? "Process " : "Processes ") + joined(which.pids, toText) +
                  (one ? " was" : " were") + " listening on port" +
                  (which.ports.size() == 1 ? " " : "s ") + joined(which.ports, toText) + "."},
                 {whichProgram(which)});
}

Finding clientNotFoundFinding() {
  return finding("client-not-found",
                 {std::string("The tool did not find ") + kClient + " in the folders it checks."},
                 {{Stage::Tell, std::string("Tell us in which folder ") + kClient +
                                    " is installed, if it is installed on this computer."}});
}

Finding commandStoppedFinding(std::size_t command, long seconds) {
  return finding("command-stopped",
                 {"The command " + networkCommand(command, false) + " ran longer than " +
                  std::to_string(seconds) + " seconds and was stopped, so " + outputFile(command) +
                  " is cut short."},
                 {{Stage::Inspect, "Open a Command Prompt, run " + networkCommand(command, true) +
                                       " there and wait until it ends (it may take minutes)."},
                  sendAll()});
}

// Its output is watched, not written into its file: a command that repeats itself would fill it.
Finding commandCappedFinding(std::size_t command, long mebibytes) {
  return finding("command-capped",
                 {"The command " + networkCommand(command, false) + " wrote more than " +
                  std::to_string(mebibytes) + " MiB and was stopped, so " + outputFile(command) +
                  " is cut short."},
                 {{Stage::Inspect, "Open a Command Prompt, run " + networkCommand(command, false) +
                                       " there and tell us whether it keeps printing the same "
                                       "lines."},
                  sendAll()});
}

Finding commandFailedFinding(std::size_t command, std::size_t step) {
  const std::string_view what = Texts::kRunnerFailures.at(step);
  return finding("command-failed",
                 {"The tool could not run its command " + networkCommand(command, false) + " (" +
                  std::string(what.substr(0, what.find_last_not_of(": ") + 1)) + "), so " +
                  outputFile(command) + " may be missing or incomplete."},
                 {sendAll()});
}

Finding commandUnknownFinding(const AskedPorts& asked, const std::string& what,
                              const std::string& logged) {
  Finding found =
      finding("command-unknown", {"The log names a network command that the tool does not run."},
              {retry(asked), sendAll()});
  found.notes.push_back("the newest run's " + what +
                        " is none of the tool's network commands; as read from the log: " + logged);
  return found;
}

std::string mergedMessage(const std::vector<Finding>& findings) {
  std::vector<std::string> seen;
  std::vector<Step> steps;
  for (const auto& found : findings) {
    for (const auto& sentence : found.seen) {
      if (std::find(seen.begin(), seen.end(), sentence) == seen.end()) seen.push_back(sentence);
    }
    for (const auto& step : found.steps) {
      const bool known = std::any_of(steps.begin(), steps.end(),
                                     [&](const Step& had) { return had.text == step.text; });
      if (!known) steps.push_back(step);
    }
  }
  // Asked to send every file, the customer need not be asked for some of them.
  const std::string all = sendAll().text;
  if (std::any_of(steps.begin(), steps.end(), [&](const Step& step) { return step.text == all; }))
    steps.erase(std::remove_if(steps.begin(), steps.end(),
                               [&](const Step& step) {
                                 return step.stage == Stage::Send && step.text != all;
                               }),
                steps.end());
  if (seen.empty() && steps.empty()) return "";
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& a, const Step& b) { return a.stage < b.stage; });
  std::string message;
  for (const auto& sentence : seen) message += (message.empty() ? "" : " ") + sentence;
  message += "\n\nPlease:\n";
  for (std::size_t i = 0; i < steps.size(); ++i)
    message += std::to_string(i + 1) + ". " + steps[i].text + "\n";
  return message;
}

}  // namespace DiagnosticSummary
