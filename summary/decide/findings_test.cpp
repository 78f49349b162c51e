#include "decide/findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DiagnosticSummary {
namespace {

const std::vector<std::string> kAllFiles = {"DiagnosticApp.log", "netstat1.log", "netstat2.log",
                                            "netstat3.log", "netstat4.log"};
const AskedPorts kBoth{5001, 5002};

PortProbe probe(std::optional<int> port, Verdict verdict, std::string detail = "") {
  return {port, verdict, std::move(detail), true};
}

// A folder whose newest run probed these ports, found the client or not; netstat2.log as given.
FolderSummary folder(std::vector<PortProbe> probes, bool client = true,
                     std::vector<PortInNetstat> netstat = {},
                     std::vector<std::string> files = kAllFiles) {
  FolderSummary summary;
  summary.filesFound = std::move(files);
  Run run;
  run.probes = std::move(probes);
  if (client) run.clientFolder = "C:\\Program Files (x86)\\Tavrin Desk";
  summary.log.runs.push_back(run);
  summary.netstat = std::move(netstat);
  return summary;
}

// The folder's runs, oldest first: each started at its time and probed these ports.
FolderSummary runs(const std::vector<std::pair<std::string, std::vector<PortProbe>>>& started) {
  FolderSummary summary = folder({});
  summary.log.runs.clear();
  for (const auto& [time, probes] : started) {
    Run run;
    run.utcStart = time;
    run.probes = probes;
    run.clientFolder = "C:\\Program Files (x86)\\Tavrin Desk";
    summary.log.runs.push_back(std::move(run));
  }
  return summary;
}

// A folder whose newest run logged these stopped commands and failures of the commands' runner.
FolderSummary commands(std::vector<StoppedCommand> stopped,
                       std::vector<std::string> failures = {}) {
  FolderSummary summary = folder({});
  summary.log.runs.back().stoppedCommands = std::move(stopped);
  summary.log.runs.back().commandFailures = std::move(failures);
  return summary;
}

// What was given, without a run read from it.
FolderSummary noRun(std::vector<std::string> files, bool givenEmpty = false,
                    bool logUnreadable = false) {
  FolderSummary summary;
  summary.filesFound = std::move(files);
  summary.givenEmpty = givenEmpty;
  summary.logUnreadable = logUnreadable;
  return summary;
}

PortLine listening(std::uint64_t pid) { return {"TCP 0.0.0.0:5001 HOST:0 LISTENING", pid, true}; }

// The tool's own command lines, as it logs them on a customer's machine.
const std::string kLogs = "\"C:\\Users\\Ann\\AppData\\Local\\TavrinDesk\\logs\\";
const std::string kNetstat2 = "netstat.exe -a -o > " + kLogs + "netstat2.log\"";
const std::string kNetstat4 = "netsh firewall show config> " + kLogs + "netstat4.log\"";

std::vector<std::string> codesOf(const std::vector<Finding>& findings) {
  std::vector<std::string> codes;
  codes.reserve(findings.size());
  for (const auto& finding : findings) codes.push_back(finding.code);
  return codes;
}

TEST(Findings, EachOutcomeGetsItsCodes) {
  const std::vector<std::string> netstatFiles = {"netstat1.log", "netstat2.log", "netstat3.log",
                                                 "netstat4.log"};
  FolderSummary rejected = noRun(kAllFiles);
  rejected.log.empty = true;
  const std::string failed = "command not started: " + kNetstat4 + " Error: Error 2: x";
  const auto greeting = probe(5001, Verdict::Greeting);
  const auto greetingReq = probe(5002, Verdict::Greeting);
  struct Case {
    const char* outcome;
    FolderSummary summary;
    AskedPorts asked;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"both ports greeted, client found", folder({greeting, greetingReq}), kBoth, {}},
      {"no port asked, client found", folder({}), {}, {}},
      {"an empty folder", noRun({}, true), kBoth, {"no-files"}},
      {"other files only", noRun({}), kBoth, {"no-tool-files"}},
      {"only the BOM", rejected, kBoth, {"command-line-rejected"}},
      {"only the netstat files", noRun(netstatFiles), kBoth, {"log-missing"}},
      {"one netstat file", noRun({"netstat2.log"}), kBoth, {"log-missing", "files-missing"}},
      {"a log without a run", noRun(kAllFiles), kBoth, {"no-run"}},
      {"a log that cannot be read", noRun(kAllFiles, false, true), kBoth, {"log-unreadable"}},
      {"an unreadable log alone",
       noRun({"DiagnosticApp.log"}, false, true),
       kBoth,
       {"log-unreadable", "files-missing"}},
      {"only the log",
       folder({greeting, greetingReq}, true, {}, {"DiagnosticApp.log"}),
       kBoth,
       {"files-missing"}},
      {"client not found", folder({greeting, greetingReq}, false), kBoth, {"client-not-found"}},
      {"both refused",
       folder({probe({}, Verdict::Refused), probe({}, Verdict::Refused)}),
       kBoth,
       {"port-refused", "port-refused"}},
      {"an HTTP reply",
       folder({probe(5001, Verdict::Reply, "HTTP/1.1 404"), greetingReq}),
       kBoth,
       {"port-not-zeromq"}},
      {"closed", folder({greeting, probe(5002, Verdict::Closed)}), kBoth, {"port-not-zeromq"}},
      {"silent", folder({probe(5001, Verdict::Silent), greetingReq}), kBoth, {"port-not-zeromq"}},
      {"failed",
       folder({probe(5001, Verdict::Failed, "connect error : 10013"), greetingReq}),
       kBoth,
       {"port-failed"}},
      {"options lost", folder({}), kBoth, {"ports-not-probed"}},
      {"only the req port probed", folder({greetingReq}), kBoth, {"port-not-probed"}},
      {"a lone refusal",
       folder({probe({}, Verdict::Refused)}),
       kBoth,
       {"port-not-probed", "port-refused"}},
      {"only the asked req port", folder({greetingReq}), {{}, 5002}, {}},
      {"ports swapped",
       folder({probe(5002, Verdict::Greeting), probe(5001, Verdict::Greeting)}),
       kBoth,
       {"ports-swapped"}},
      {"another port",
       folder({probe(6001, Verdict::Greeting), greetingReq}),
       kBoth,
       {"other-port"}},
      {"the same port logged twice", folder({greeting, greeting}), kBoth, {"same-port-twice"}},
      {"the same port refused twice",
       folder({probe({}, Verdict::Refused), probe({}, Verdict::Refused)}),
       {5001, 5001},
       {"same-port-asked", "port-refused", "port-refused"}},
      // Support asked for one port twice: the customer's other port is no mistake of theirs.
      {"the same port asked, two logged",
       folder({greeting, probe(6002, Verdict::Greeting)}),
       {5001, 5001},
       {"same-port-asked"}},
      {"refused after a greeting with the same ports",
       runs({{"2026-12-18 12:10:05.120", {greeting, greetingReq}},
             {"2026-12-18 12:14:31.004", {probe({}, Verdict::Refused), greetingReq}}}),
       kBoth,
       {"port-stopped-answering"}},
      {"refused after a greeting with other ports",
       runs({{"2026-12-18 12:10:05.120", {greeting, probe(6002, Verdict::Greeting)}},
             {"2026-12-18 12:14:31.004", {probe({}, Verdict::Refused), greetingReq}}}),
       kBoth,
       {"port-refused"}},
      {"refused after a greeting on the other port",
       runs({{"2026-12-18 12:10:05.120", {probe(5001, Verdict::Silent), greetingReq}},
             {"2026-12-18 12:14:31.004", {probe({}, Verdict::Refused), greetingReq}}}),
       kBoth,
       {"port-refused"}},
      {"a command stopped", commands({{kNetstat2, 120, std::nullopt}}), {}, {"command-stopped"}},
      {"a command's output capped", commands({{kNetstat2, 0, 64}}), {}, {"command-capped"}},
      {"a command not started", commands({}, {failed}), {}, {"command-failed"}},
      // Only the tool's own commands, as it logs them, are named to the customer.
      {"a stopped command not the tool's",
       commands({{"netstat.exe -a -o > \"C:\\x\\netstat2.log\"", 120, std::nullopt},
                 {kNetstat2 + " & calc", 120, std::nullopt},
                 {"netstat.exe -a -o > \"C:\\TavrinDesk\\logs\\netstat4.log\"", 0, 64}}),
       {},
       {"command-unknown", "command-unknown", "command-unknown"}},
      {"a failure not the tool's",
       commands({}, {"command not started: calc.exe Error: Error 2: x",
                     "command started: " + kNetstat4 + " Error: Error 2: x",
                     "command not started: " + kNetstat4}),
       {},
       {"command-unknown", "command-unknown", "command-unknown"}},
      {"a listener on a silent port",
       folder({probe(5001, Verdict::Silent), greetingReq}, true,
              {{"zmq_sub_port", 5001, {listening(4242)}}}),
       kBoth,
       {"port-not-zeromq", "pid-on-port"}},
      // The probe's own TIME_WAIT (PID 0), the kernel (4) and a greeting port's listener ask for
      // nothing.
      {"only idle, kernel and greeting processes",
       folder({greeting, probe({}, Verdict::Refused)}, true,
              {{"zmq_sub_port", 5001, {listening(777)}},
               {"zmq_req_port", 5002, {listening(0), listening(4)}}}),
       kBoth,
       {"port-refused"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(codesOf(findingsOf(c.summary, c.asked)), c.codes) << c.outcome;
}

// The steps most replies end with, as the customer reads them (a reply's first step follows
// "Please ", in lower case: "Please run" + kRetryBoth.substr(3)).
const std::string kRetryBoth =
    "Run the tool again from a Command Prompt in the folder that holds DiagnosticApp.exe, typing "
    "this command by hand: DiagnosticApp.exe --zmq_sub_port 5001 --zmq_req_port 5002 (two plain "
    "hyphens before each option).";
const std::string kSendAll =
    "Send us all files of the folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip).";

// Each reply says what happened, in the reader's own words: what the files show, then the steps.
TEST(Findings, EachReplySaysWhatHappened) {
  const auto greeting = probe(5001, Verdict::Greeting);
  const auto greetingReq = probe(5002, Verdict::Greeting);
  const auto refused = probe({}, Verdict::Refused, "connect error : 10061");
  struct Case {
    const char* outcome;
    FolderSummary summary;
    AskedPorts asked;
    std::string code;  // of the finding whose reply is checked, the first with it
    std::string reply;
    std::vector<std::string> notes = {};
  };
  const Case cases[] = {
      {"refused after a greeting, the same day",
       runs({{"2026-12-18 12:10:05.120", {greeting, greetingReq}},
             {"2026-12-18 12:11:40.500", {refused, greetingReq}},
             {"2026-12-18 12:14:31.004", {refused, greetingReq}}}),
       kBoth, "port-stopped-answering",
       "Tavrin Desk's port 5001 (zmq_sub_port) answered at 12:10 UTC on 2026-12-18, nothing "
       "answered on it at 12:14. Please tell us whether Tavrin Desk was closed, or closed by "
       "itself, in between. Make sure Tavrin Desk is running (start it if it is not) and that it "
       "is set to use the port numbers we gave you. " +
           kRetryBoth + " " + kSendAll},
      {"refused a day after the last greeting, a run asked other ports between",
       runs({{"2026-12-18 23:58:00.000", {greeting, greetingReq}},
             {"2026-12-19 08:00:00.000", {greeting, probe(6002, Verdict::Greeting)}},
             {"2026-12-19 09:02:13.777", {greeting, refused}}}),
       kBoth, "port-stopped-answering",
       "Tavrin Desk's port 5002 (zmq_req_port) answered at 23:58 UTC on 2026-12-18, nothing "
       "answered on it at 09:02 UTC on 2026-12-19. Please tell us whether Tavrin Desk was closed, "
       "or closed by itself, in between. Make sure Tavrin Desk is running (start it if it is not) "
       "and that it is set to use the port numbers we gave you. " +
           kRetryBoth + " " + kSendAll},
      {"the same port for both options", folder({greeting, probe(5001, Verdict::Silent)}), kBoth,
       "same-port-twice",
       "The tool was run with port 5001 for both zmq_sub_port and zmq_req_port, so it tested that "
       "port twice and the other port of Tavrin Desk not at all. Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"the same port asked by support",
       folder({greeting, greetingReq}),
       {5001, 5001},
       "same-port-asked",
       "",
       {"--sub-port and --req-port name the same port, 5001: the client listens on two ports, so "
        "no reply can say which one the tool missed; give the reader the client's two ports"}},
      {"no probe", folder({}), kBoth, "ports-not-probed",
       "The tool ran but did not test the ports: most likely it was started by double-click, or "
       "without the port options; or the options did not reach it (a command copied from a mail "
       "often carries a long dash instead of two hyphens). Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      // The tool logs a reply's line ends escaped; the customer reads its first line only.
      {"an HTTP reply, its process id known",
       folder({probe(5001, Verdict::Reply,
                     "HTTP/1.1 404 Not Found\\r\\nContent-Length: 0\\r\\n\\r\\n"),
               greetingReq},
              true, {{"zmq_sub_port", 5001, {listening(4242)}}}),
       kBoth, "port-not-zeromq",
       "Another kind of program answered on port 5001 (zmq_sub_port), not Tavrin Desk: it replied "
       "\"HTTP/1.1 404 Not Found\". The files give only its process id. Please open a Command "
       "Prompt, run tasklist /FI \"PID eq 4242\" and send us what it prints (before restarting "
       "anything). " +
           kRetryBoth + " " + kSendAll},
      {"a reply that is one line feed",
       folder({probe(5001, Verdict::Reply, "\\nrest"), greetingReq}), kBoth, "port-not-zeromq",
       "Another kind of program answered on port 5001 (zmq_sub_port), not Tavrin Desk: it replied "
       "\"\". The files cannot tell which program that is. Please open a Command Prompt, run "
       "netstat -a -o -n | findstr /C:\":5001 \" and send us what it prints (before restarting "
       "anything). " +
           kRetryBoth + " " + kSendAll},
      {"a failed probe, its process id known",
       folder({probe(5001, Verdict::Failed, "connect error : 10013"), greetingReq}, true,
              {{"zmq_sub_port", 5001, {listening(4242)}}}),
       kBoth, "port-failed",
       "The test of port 5001 (zmq_sub_port) could not finish (connect error : 10013). The files "
       "give only the process id of the program listening on it. Please open a Command Prompt, "
       "run tasklist /FI \"PID eq 4242\" and send us what it prints (before restarting "
       "anything). " +
           kRetryBoth + " " + kSendAll},
      {"no log, the network files there",
       noRun({"netstat1.log", "netstat2.log", "netstat3.log", "netstat4.log"}), kBoth,
       "log-missing",
       "We did not receive DiagnosticApp.log, the tool's log, so we cannot tell what it found. "
       "Please run" +
           kRetryBoth.substr(3) + " " + kSendAll},
      {"a log without a run",
       noRun(kAllFiles),
       {},
       "no-run",
       "The DiagnosticApp.log we received holds no run of the tool that we can read. Please run "
       "DiagnosticApp.exe again. " +
           kSendAll},
      {"a log that cannot be read", noRun(kAllFiles, false, true), kBoth, "log-unreadable",
       "We could not read the DiagnosticApp.log we received. Please send us all files of the "
       "folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip)."},
      {"other files only", noRun({}), kBoth, "no-tool-files",
       "What we received holds none of the files the tool writes. Please send us all files of the "
       "folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip). If it holds none, run" +
           kRetryBoth.substr(3)},
      {"an empty folder",
       noRun({}, true),
       {},
       "no-files",
       "The tool found no log folder and so wrote nothing. Please open a Command Prompt and run "
       "mkdir \"%LOCALAPPDATA%\\TavrinDesk\\logs\" there. Run DiagnosticApp.exe again. " +
           kSendAll},
      // The commands a reply names are the tool's own, never the log's text.
      {"a stopped command",
       commands({{kNetstat2, 120, std::nullopt}}),
       {},
       "command-stopped",
       "The command netstat.exe -a -o ran longer than 120 seconds and was stopped, so "
       "netstat2.log is cut short. Please open a Command Prompt, run netstat.exe -a -o > "
       "\"%LOCALAPPDATA%\\TavrinDesk\\logs\\netstat2.log\" there and wait until it ends (it may "
       "take minutes). " +
           kSendAll},
      {"a capped command",
       commands({{"netsh firewall show config> \"D:\\P\\TavrinDesk\\logs\\netstat4.log\"", 0, 64}}),
       {},
       "command-capped",
       "The command netsh firewall show config wrote more than 64 MiB and was stopped, so "
       "netstat4.log is cut short. Please open a Command Prompt, run netsh firewall show config "
       "there and tell us whether it keeps printing the same lines. " +
           kSendAll},
      {"a command not started",
       commands({}, {"command not started: " + kNetstat4 +
                     " Error: Error 2: The system cannot find the file specified."}),
       {},
       "command-failed",
       "The tool could not run its command netsh firewall show config (command not started), so "
       "netstat4.log may be missing or incomplete. Please send us all files of the folder "
       "%LOCALAPPDATA%\\TavrinDesk\\logs (for example as one zip)."},
      {"a stopped command not the tool's",
       commands({{kNetstat2 + " & del /q *\x1b[2J", 120, std::nullopt}}),
       kBoth,
       "command-unknown",
       "The log names a network command that the tool does not run. Please run" +
           kRetryBoth.substr(3) + " " + kSendAll,
       {"the newest run's stopped command is none of the tool's network commands; as read from "
        "the log: " +
        kNetstat2 + " & del /q *\x1b[2J"}},
      {"a failure not the tool's",
       commands({}, {"command not started: cmd /c calc Error: Error 2: x"}),
       {},
       "command-unknown",
       "The log names a network command that the tool does not run. Please run DiagnosticApp.exe "
       "again. " +
           kSendAll,
       {"the newest run's failed command is none of the tool's network commands; as read from the "
        "log: command not started: cmd /c calc Error: Error 2: x"}},
  };
  for (const auto& c : cases) {
    const auto findings = findingsOf(c.summary, c.asked);
    const auto found = std::find_if(findings.begin(), findings.end(),
                                    [&](const Finding& f) { return f.code == c.code; });
    ASSERT_NE(found, findings.end()) << c.outcome;
    EXPECT_EQ(found->reply, c.reply) << c.outcome;
    EXPECT_EQ(found->notes, c.notes) << c.outcome;
  }
}

TEST(Findings, TheMergedMessageAsksEachStepOnceInOrder) {
  const FolderSummary summary =
      folder({probe({}, Verdict::Refused), probe(5002, Verdict::Reply, "HTTP/1.1 404\x1b[2J")},
             false, {}, {"DiagnosticApp.log", "netstat2.log"});
  const auto findings = findingsOf(summary, kBoth);
  EXPECT_EQ(codesOf(findings), (std::vector<std::string>{"files-missing", "port-refused",
                                                         "port-not-zeromq", "client-not-found"}));
  EXPECT_EQ(
      mergedMessage(findings),
      "We did not receive netstat1.log, netstat3.log and netstat4.log from the tool's folder. "
      "Nothing answered on port 5001 (zmq_sub_port): no program was listening on it when the tool "
      "ran. Another kind of program answered on port 5002 (zmq_req_port), not Tavrin Desk: it "
      "replied \"HTTP/1.1 404?[2J\". The files cannot tell which program that is. The tool did "
      "not find Tavrin Desk in the folders it checks.\n"
      "\n"
      "Please:\n"
      "1. Open a Command Prompt, run netstat -a -o -n | findstr /C:\":5002 \" and send us what "
      "it prints (before restarting anything).\n"
      "2. Tell us in which folder Tavrin Desk is installed, if it is installed on this "
      "computer.\n"
      "3. Make sure Tavrin Desk is running (start it if it is not) and that it is set to use the "
      "port numbers we gave you.\n"
      "4. Run the tool again from a Command Prompt in the folder that holds DiagnosticApp.exe, "
      "typing this command by hand: DiagnosticApp.exe --zmq_sub_port 5001 --zmq_req_port 5002 "
      "(two plain hyphens before each option).\n"
      "5. Send us all files of the folder %LOCALAPPDATA%\\TavrinDesk\\logs (for example as one "
      "zip).\n");  // A finding for support alone gives the customer nothing to read.
  EXPECT_EQ(mergedMessage(findingsOf(folder({probe(5001, Verdict::Greeting)}), {5001, 5001})), "");
}

// Two ports held by listeners: one tasklist names both processes.
TEST(Findings, OneTasklistNamesEveryListener) {
  const FolderSummary summary =
      folder({probe(5001, Verdict::Closed), probe(5002, Verdict::Silent)}, true,
             {{"zmq_sub_port", 5001, {listening(4242), {"TCP 127.0.0.1:5001 h:50123", 900, false}}},
              {"zmq_req_port", 5002, {listening(5150), listening(4242)}}});
  const auto findings = findingsOf(summary, kBoth);
  ASSERT_EQ(codesOf(findings),
            (std::vector<std::string>{"port-not-zeromq", "port-not-zeromq", "pid-on-port"}));
  EXPECT_EQ(findings.back().reply,
            "Processes 4242 and 5150 were listening on ports 5001 and 5002. Please open a Command "
            "Prompt, run tasklist | findstr /C:\" 4242 \" /C:\" 5150 \" and send us what it prints "
            "(before restarting anything).");
  const std::string message = mergedMessage(findings);
  EXPECT_EQ(message.find("tasklist"), message.rfind("tasklist")) << message;
}

}  // namespace
}  // namespace DiagnosticSummary
